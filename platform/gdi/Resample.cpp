#include "gdi/Resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// Beyond this many weights a mapping is absurd (a shrink of thousands to one); refuse it.
constexpr size_t kMaxWeights = size_t(1) << 26;

double Lanczos2(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 2.0) return 0.0;
    double px = M_PI * x;
    return 2.0 * std::sin(px) * std::sin(px / 2.0) / (px * px);
}

// For each output of one axis: the first source index and `count` fixed-point weights.
struct Taps {
    int count = 0;
    std::vector<int> start;
    std::vector<int16_t> weights;
    int first = 0, last = 0;  // the source span every output together reads: [first, last)
};

bool MakeTaps(Taps& taps, int sourceLength, double sourceStart, double sourceSize, int destSize, int from, int to) {
    const double scale = sourceSize / destSize;
    const double widen = std::max(scale, 1.0);
    const double support = 2.0 * widen;
    const int outputs = to - from;
    const int count = std::min(sourceLength, static_cast<int>(std::ceil(2.0 * support)) + 2);
    if (static_cast<size_t>(outputs) * count > kMaxWeights) return false;
    taps.count = count;
    taps.start.assign(outputs, 0);
    taps.weights.assign(static_cast<size_t>(outputs) * count, 0);
    taps.first = sourceLength;
    taps.last = 0;
    std::vector<double> w(count);
    for (int i = 0; i < outputs; ++i) {
        const double center = sourceStart + (from + i + 0.5) * scale;
        // Far past the edges every tap lands on the edge pixel; a few of them are enough.
        const int lo = std::max(static_cast<int>(std::floor(center - support)), -count);
        const int hi = std::min(static_cast<int>(std::ceil(center + support)), sourceLength + count);
        const int clampedLo = std::clamp(lo, 0, sourceLength - 1);
        const int start = std::min(clampedLo, sourceLength - count);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            double k = Lanczos2((j + 0.5 - center) / widen);
            if (k == 0.0) continue;
            w[std::clamp(j, 0, sourceLength - 1) - start] += k;
            sum += k;
        }
        if (sum == 0.0) w[std::clamp(static_cast<int>(center), 0, sourceLength - 1) - start] = sum = 1.0;
        int16_t* out = &taps.weights[static_cast<size_t>(i) * count];
        int total = 0, biggest = 0;
        for (int k = 0; k < count; ++k) {
            out[k] = static_cast<int16_t>(std::lround(w[k] / sum * kOne));
            total += out[k];
            if (out[k] > out[biggest]) biggest = k;
        }
        out[biggest] = static_cast<int16_t>(out[biggest] + kOne - total);  // flat colours stay exact
        taps.start[i] = start;
        taps.first = std::min(taps.first, start);
        taps.last = std::max(taps.last, start + count);
    }
    return true;
}

inline uint8_t Clamp8(int32_t v) {
    v = (v + kOne / 2) >> kWeightBits;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One column band of a vertical pass: bytes [0, n) of `count` rows combined into out.
// The accumulators of a block stay in registers while the rows stream past.
void Vertical(const uint8_t* const* rows, const int16_t* weights, int count, int n, uint8_t* out) {
    constexpr int kBlock = 64;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        int32_t acc[kBlock] = {};
        for (int k = 0; k < count; ++k) {
            const int32_t w = weights[k];
            const uint8_t* r = rows[k] + i;
            for (int j = 0; j < kBlock; ++j) acc[j] += w * r[j];
        }
        for (int j = 0; j < kBlock; ++j) out[i + j] = Clamp8(acc[j]);
    }
    for (; i < n; ++i) {
        int32_t acc = 0;
        for (int k = 0; k < count; ++k) acc += weights[k] * rows[k][i];
        out[i] = Clamp8(acc);
    }
}

// Widens a row of 3-byte pixels to 4 bytes each, so the horizontal pass has one shape.
void Widen(const uint8_t* in, int pixels, uint8_t* out) {
    for (int p = 0; p < pixels; ++p) {
        out[4 * p] = in[3 * p];
        out[4 * p + 1] = in[3 * p + 1];
        out[4 * p + 2] = in[3 * p + 2];
        out[4 * p + 3] = 0;
    }
}

void Horizontal(const uint8_t* row, const Taps& taps, int outputs, uint32_t* out) {
    const int count = taps.count;
    for (int x = 0; x < outputs; ++x) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(taps.start[x] - taps.first) * 4;
        const int16_t* w = &taps.weights[static_cast<size_t>(x) * count];
        int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < count; ++k) {
            b += w[k] * p[4 * k];
            g += w[k] * p[4 * k + 1];
            r += w[k] * p[4 * k + 2];
        }
        out[x] = (uint32_t(Clamp8(r)) << 16) | (uint32_t(Clamp8(g)) << 8) | Clamp8(b);
    }
}

void Rows(const PixelSource& source, const ResampleJob& job, const Taps& across, const Taps& down, int from,
          int to) {
    const int bpp = source.bytesPixel;
    const int span = across.last - across.first;
    std::vector<uint8_t> mid(static_cast<size_t>(span) * bpp);
    std::vector<uint8_t> wide(bpp == 4 ? 0 : static_cast<size_t>(span) * 4);
    std::vector<const uint8_t*> rows(down.count);
    const int outputs = job.x1 - job.x0;
    for (int y = from; y < to; ++y) {
        for (int k = 0; k < down.count; ++k)
            rows[k] = source.top + (down.start[y] + k) * source.stride + static_cast<ptrdiff_t>(across.first) * bpp;
        Vertical(rows.data(), &down.weights[static_cast<size_t>(y) * down.count], down.count, span * bpp, mid.data());
        const uint8_t* pixels = mid.data();
        if (bpp == 3) {
            Widen(mid.data(), span, wide.data());
            pixels = wide.data();
        }
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(job.out) + y * job.outStride);
        Horizontal(pixels, across, outputs, out);
    }
}

}  // namespace

bool Resample(const PixelSource& source, const ResampleJob& job) {
    if (job.x1 <= job.x0 || job.y1 <= job.y0 || source.width <= 0 || source.height <= 0 || job.destWidth <= 0 ||
        job.destHeight <= 0 || job.sw <= 0 || job.sh <= 0)
        return false;
    try {
        Taps across, down;
        if (!MakeTaps(across, source.width, job.sx, job.sw, job.destWidth, job.x0, job.x1) ||
            !MakeTaps(down, source.height, job.sy, job.sh, job.destHeight, job.y0, job.y1))
            return false;
        const int rows = job.y1 - job.y0;
        // Big pictures go to a few threads, each with its own band of output rows.
        const double work = double(rows) * (job.x1 - job.x0) * (across.count + down.count);
        int threads = work > 4e6 ? std::min<int>(4, std::max(1u, std::thread::hardware_concurrency())) : 1;
        threads = std::min(threads, rows);
        if (threads <= 1) {
            Rows(source, job, across, down, 0, rows);
            return true;
        }
        std::vector<std::thread> workers;
        int done = threads;  // the first band left to this thread
        for (int t = 1; t < threads; ++t) {
            try {
                workers.emplace_back(Rows, std::cref(source), std::cref(job), std::cref(across), std::cref(down),
                                     rows * t / threads, rows * (t + 1) / threads);
            } catch (const std::system_error&) {
                done = t;  // no more threads: do the rest here
                break;
            }
        }
        Rows(source, job, across, down, 0, rows / threads);
        if (done < threads) Rows(source, job, across, down, rows * done / threads, rows);
        for (std::thread& w : workers) w.join();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace platform
