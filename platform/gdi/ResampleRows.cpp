// SPDX-License-Identifier: MIT
#include "gdi/ResampleRows.h"

#include <algorithm>
#include <new>

namespace platform {

using namespace resample;

bool RowResampler::Start(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0) return false;
    try {
        if (!MakeTaps(across_, sourceWidth, 0, sourceWidth, destWidth, 0, destWidth) ||
            !MakeTaps(down_, sourceHeight, 0, sourceHeight, destHeight, 0, destHeight))
            return false;
        // The horizontal pass reads a padded group of taps and some slack past the last pixel.
        row_.assign(static_cast<size_t>(sourceWidth) * 3 + kTapGroup * 4 + kRowSlack, 0);
        resampled_.assign(destWidth, 0);
        sums_.assign(static_cast<size_t>(destWidth) * destHeight * 3, 0);
        flat_.assign(static_cast<size_t>(destHeight) * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    destWidth_ = destWidth;
    destHeight_ = destHeight;
    return true;
}

void RowResampler::Add(int y) {
    if (y < 0 || y >= sourceHeight_) return;
    Chosen().horizontal(row_.data() + static_cast<ptrdiff_t>(across_.first) * 3, 3, across_.start.data(),
                        across_.weights.data(), across_.stride, destWidth_, resampled_.data());
    Accumulate(y, resampled_.data(), false);
}

void RowResampler::AddUniform(int y, uint8_t blue, uint8_t green, uint8_t red) {
    if (y < 0 || y >= sourceHeight_) return;
    // The weights of every output sum to exactly one, so a flat row stays flat across.
    const uint32_t pixel = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    Accumulate(y, &pixel, true);
}

void RowResampler::Accumulate(int y, const uint32_t* pixels, bool uniform) {
    // The outputs that read source row y: their first rows are in order, so they are
    // the run that starts at most count - 1 rows above y.
    const int relative = y - down_.first;
    auto begin = std::lower_bound(down_.start.begin(), down_.start.end(), relative - down_.count + 1);
    for (auto it = begin; it != down_.start.end() && *it <= relative; ++it) {
        const int out = static_cast<int>(it - down_.start.begin());
        const int32_t weight = down_.weights[static_cast<size_t>(out) * down_.stride + (relative - *it)];
        if (weight == 0) continue;
        if (uniform) {  // the same for every pixel of the output row: added once, at the end
            int32_t* flat = &flat_[static_cast<size_t>(out) * 3];
            flat[0] += weight * static_cast<int32_t>(pixels[0] & 0xFF);
            flat[1] += weight * static_cast<int32_t>(pixels[0] >> 8 & 0xFF);
            flat[2] += weight * static_cast<int32_t>(pixels[0] >> 16 & 0xFF);
            continue;
        }
        int32_t* sum = &sums_[static_cast<size_t>(out) * destWidth_ * 3];
        for (int x = 0; x < destWidth_; ++x, sum += 3) {
            const uint32_t p = pixels[x];
            sum[0] += weight * static_cast<int32_t>(p & 0xFF);
            sum[1] += weight * static_cast<int32_t>(p >> 8 & 0xFF);
            sum[2] += weight * static_cast<int32_t>(p >> 16 & 0xFF);
        }
    }
}

void RowResampler::Finish(uint8_t* top, ptrdiff_t stride) const {
    const size_t rowValues = static_cast<size_t>(destWidth_) * 3;
    for (int y = 0; y < destHeight_; ++y) {
        const int32_t* sum = &sums_[y * rowValues];
        const int32_t* flat = &flat_[static_cast<size_t>(y) * 3];
        uint8_t* out = top + y * stride;
        for (size_t i = 0; i < rowValues; i += 3) {
            out[i] = Clamp8(sum[i] + flat[0]);
            out[i + 1] = Clamp8(sum[i + 1] + flat[1]);
            out[i + 2] = Clamp8(sum[i + 2] + flat[2]);
        }
    }
}

}  // namespace platform
