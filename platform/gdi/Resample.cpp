// SPDX-License-Identifier: MIT
#include "gdi/Resample.h"

#include "gdi/ResampleKernels.h"
#include "platform/background.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

namespace platform {

namespace resample {

// Each output byte i in [begin, end) is the sum over count rows of weight times that row's byte i,
// passed through Clamp8.
void VerticalPlain(const uint8_t* const* rows, const int16_t* weights, int count, int begin, int end, uint8_t* out) {
    // Blocks of accumulators stay in registers while the rows stream past.
    constexpr int kBlock = 64;
    int i = begin;
    for (; i + kBlock <= end; i += kBlock) {
        int32_t acc[kBlock] = {};
        for (int k = 0; k < count; ++k) {
            const int32_t w = weights[k];
            const uint8_t* r = rows[k] + i;
            for (int j = 0; j < kBlock; ++j) acc[j] += w * r[j];
        }
        for (int j = 0; j < kBlock; ++j) out[i + j] = Clamp8(acc[j]);
    }
    // The bytes left over after the last full block.
    for (; i < end; ++i) {
        int32_t acc = 0;
        for (int k = 0; k < count; ++k) acc += weights[k] * rows[k][i];
        out[i] = Clamp8(acc);
    }
}

// Output x weights taps consecutive pixels starting at pixel start[x], with weights read row by
// row at a stride of taps. Only the first three bytes of each pixel are read, so any fourth byte
// is ignored, and the top byte of each output is zero.
void HorizontalPlain(const uint8_t* row, int bytesPixel, const int* start, const int16_t* weights, int taps,
                     int outputs, uint32_t* out) {
    for (int x = 0; x < outputs; ++x) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(start[x]) * bytesPixel;
        const int16_t* w = weights + static_cast<ptrdiff_t>(x) * taps;
        int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < taps; ++k, p += bytesPixel) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        out[x] = (uint32_t(Clamp8(r)) << 16) | (uint32_t(Clamp8(g)) << 8) | Clamp8(b);
    }
}

}  // namespace resample

namespace {

using namespace resample;

// Beyond this many weights a mapping is absurd (a shrink of thousands to one); refuse it.
constexpr size_t kMaxWeights = size_t(1) << 26;

// sinc(x) times sinc(x/2): 1 at zero, which is handled apart to avoid dividing by zero, and 0 from
// a distance of 2 on.
double Lanczos2(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 2.0) return 0.0;
    double px = M_PI * x;
    return 2.0 * std::sin(px) * std::sin(px / 2.0) / (px * px);
}

}  // namespace

namespace resample {

// Outputs [from, to) of destSize cover sourceSize source pixels starting at sourceStart. When
// shrinking, widen stretches the kernel over scale pixels so each output averages its whole
// footprint. For example, 1000 pixels into 100 gives scale 10 and support 20, about 40 taps.
bool MakeTaps(Taps& taps, int sourceLength, double sourceStart, double sourceSize, int destSize, int from, int to) {
    const double scale = sourceSize / destSize;
    const double widen = std::max(scale, 1.0);
    const double support = 2.0 * widen;
    const int outputs = to - from;
    // Far past the edges every tap lands on the edge pixel; a few of them are enough.
    auto range = [&](int i, int& lo, int& hi) {
        const double center = sourceStart + (from + i + 0.5) * scale;
        lo = static_cast<int>(std::clamp(std::floor(center - support + 0.5), -8.0, sourceLength + 8.0));
        hi = static_cast<int>(std::clamp(std::ceil(center + support - 0.5), -8.0, sourceLength + 8.0));
    };
    // A first pass finds the largest number of distinct in-range source pixels any output touches,
    // so every output gets the same count of taps.
    int count = 1;
    for (int i = 0; i < outputs; ++i) {
        int lo, hi;
        range(i, lo, hi);
        count = std::max(count, std::clamp(hi, 0, sourceLength - 1) - std::clamp(lo, 0, sourceLength - 1) + 1);
    }
    // The stride is count rounded up to a multiple of kTapGroup. The padding weights stay zero.
    const int stride = (count + kTapGroup - 1) / kTapGroup * kTapGroup;
    if (static_cast<size_t>(outputs) * stride > kMaxWeights) return false;
    taps.count = count;
    taps.stride = stride;
    taps.start.assign(outputs, 0);
    taps.weights.assign(static_cast<size_t>(outputs) * stride, 0);
    std::vector<double> w(count);
    int first = sourceLength, last = 0;
    for (int i = 0; i < outputs; ++i) {
        const double center = sourceStart + (from + i + 0.5) * scale;
        int lo, hi;
        range(i, lo, hi);
        // The window is kept inside the source: start + count never exceeds sourceLength. Taps
        // that fall off an edge are folded onto the edge pixel below.
        const int start = std::min(std::clamp(lo, 0, sourceLength - 1), sourceLength - count);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            double k = Lanczos2((j + 0.5 - center) / widen);
            if (k == 0.0) continue;
            w[std::clamp(j, 0, sourceLength - 1) - start] += k;
            sum += k;
        }
        // If every kernel value was zero, the nearest source pixel takes the whole weight.
        if (sum == 0.0) w[std::clamp(static_cast<int>(center), 0, sourceLength - 1) - start] = sum = 1.0;
        int16_t* out = &taps.weights[static_cast<size_t>(i) * stride];
        int total = 0, biggest = 0;
        for (int k = 0; k < count; ++k) {
            // Each weight is normalised to kOne. The rounding leftover goes to the largest weight,
            // so every row sums to exactly kOne.
            out[k] = static_cast<int16_t>(std::lround(w[k] / sum * kOne));
            total += out[k];
            if (out[k] > out[biggest]) biggest = k;
        }
        out[biggest] = static_cast<int16_t>(out[biggest] + kOne - total);  // flat colours stay exact
        taps.start[i] = start;
        first = std::min(first, start);
        last = std::max(last, start + count);
    }
    // Starts become relative to first, the lowest source pixel any output uses. [first, last) is
    // the span the caller must supply.
    for (int& s : taps.start) s -= first;
    taps.first = first;
    taps.last = last;
    return true;
}

// The vertical pass blends row y's source rows across the bytes of the span [first, last) into
// middle. The horizontal pass then reads middle using the starts relative to first.
void ScaleRow(const uint8_t* const* rows, const Taps& across, const Taps& down, int y, int bytesPixel,
              uint8_t* middle, uint32_t* out) {
    const Kernels& kernels = Chosen();
    kernels.vertical(rows, &down.weights[static_cast<size_t>(y) * down.stride], down.count, 0,
                     (across.last - across.first) * bytesPixel, middle);
    kernels.horizontal(middle, bytesPixel, across.start.data(), across.weights.data(), across.stride,
                       static_cast<int>(across.start.size()), out);
}

// Chosen once per process: the AVX2 kernel wherever its getter returns one, otherwise the plain
// kernel.
const Kernels& Chosen() {
    static const Kernels kernels = {VerticalAvx2() ? VerticalAvx2() : VerticalPlain,
                                    HorizontalAvx2() ? HorizontalAvx2() : HorizontalPlain};
    return kernels;
}

}  // namespace resample

namespace {

using namespace resample;

// Output rows [from, to) of the job's window: each is a vertical pass over the source
// columns it needs, then a horizontal pass of that one row.
void Rows(const PixelSource& source, const ResampleJob& job, const Taps& across, const Taps& down, int from,
          int to) {
    const int bpp = source.bytesPixel;
    // Each call has its own middle and row-pointer buffers, and the bands write disjoint output
    // rows, so the threads share only read-only data.
    std::vector<uint8_t> middle(MiddleBytes(across, bpp), 0);
    std::vector<const uint8_t*> rows(down.count);
    for (int y = from; y < to; ++y) {
        // Row k for output row y is source row down.start[y] + down.first + k, offset to column
        // across.first. y counts from the top of the job's window.
        for (int k = 0; k < down.count; ++k)
            rows[k] = source.top + (down.start[y] + down.first + k) * source.stride +
                      static_cast<ptrdiff_t>(across.first) * bpp;
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(job.out) + y * job.outStride);
        ScaleRow(rows.data(), across, down, y, bpp, middle.data(), out);
    }
}

}  // namespace

// Rejects empty windows, sizes of zero or less, and pixel sizes other than 3 or 4 bytes. A failed
// allocation is also returned as false.
bool Resample(const PixelSource& source, const ResampleJob& job) {
    if (job.x1 <= job.x0 || job.y1 <= job.y0 || source.width <= 0 || source.height <= 0 || job.destWidth <= 0 ||
        job.destHeight <= 0 || job.sw <= 0 || job.sh <= 0 || (source.bytesPixel != 3 && source.bytesPixel != 4))
        return false;
    try {
        Taps across, down;
        if (!MakeTaps(across, source.width, job.sx, job.sw, job.destWidth, job.x0, job.x1) ||
            !MakeTaps(down, source.height, job.sy, job.sh, job.destHeight, job.y0, job.y1))
            return false;
        const int rows = job.y1 - job.y0;
        // Big pictures go to a few threads, each with its own band of output rows.
        const double work = double(rows) * ((across.last - across.first) * down.count + (job.x1 - job.x0) * across.count);
        int threads = work > 8e6 ? std::min<int>(4, std::max(1u, std::thread::hardware_concurrency())) : 1;
        // There are never more threads than rows, so no band is empty.
        threads = std::min(threads, rows);
        std::vector<BackgroundWork> workers;
        int started = 1;
        for (; started < threads; ++started) {
            // For example, 10 rows on 3 threads: this thread takes 0..3 and the workers take 3..6
            // and 6..10.
            const int from = rows * started / threads, to = rows * (started + 1) / threads;
            // A band is short work: it runs to its end even when asked to stop.
            BackgroundWork work = StartBackground(
                [&, from, to](const std::atomic<bool>&) { Rows(source, job, across, down, from, to); });
            // If a thread cannot be started, this thread also takes every band from that one to
            // the end.
            if (!work) break;  // no more threads: the rest is done here
            workers.push_back(work);
        }
        Rows(source, job, across, down, 0, rows / threads);
        if (started < threads) Rows(source, job, across, down, rows * started / threads, rows);
        // The workers capture locals by reference, so every one of them is joined before the
        // function returns.
        for (BackgroundWork w : workers) JoinBackground(w);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Builds the taps only to report the source span [first, last) that outputs [from, to) need, under
// the same weight limit as Resample.
bool ResampleSpan(int sourceLength, double sourceStart, double sourceSize, int destSize, int from, int to, int& first,
                  int& last) {
    if (to <= from || sourceLength <= 0 || destSize <= 0 || sourceSize <= 0) return false;
    try {
        Taps taps;
        if (!MakeTaps(taps, sourceLength, sourceStart, sourceSize, destSize, from, to)) return false;
        first = taps.first;
        last = taps.last;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace platform
