// SPDX-License-Identifier: MIT
#include "Output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace imgdecmp {
namespace {

// The largest size within maxWidth x maxHeight with the picture's aspect ratio.
void FitSize(int width, int height, int maxWidth, int maxHeight, int& fitWidth, int& fitHeight) {
    fitWidth = width;
    fitHeight = height;
    if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return;
    // The aspect ratios are compared by cross products in 64 bits, and the side that reaches its
    // maximum first is set to it. For 4000 x 3000 into 800 x 800, 4000 * 800 >= 3000 * 800, so the
    // width becomes 800 and the height (3000 * 800 + 2000) / 4000 = 600; adding half the divisor
    // rounds to the nearest pixel.
    if (static_cast<long long>(width) * maxHeight >= static_cast<long long>(height) * maxWidth) {
        fitWidth = maxWidth;
        fitHeight = static_cast<int>((static_cast<long long>(height) * maxWidth + width / 2) / width);
    } else {
        fitHeight = maxHeight;
        fitWidth = static_cast<int>((static_cast<long long>(width) * maxHeight + height / 2) / height);
    }
    // A very thin picture can round to 0 on its short side, so at least one pixel is kept.
    if (fitWidth < 1) fitWidth = 1;
    if (fitHeight < 1) fitHeight = 1;
}

}  // namespace

void Output::FittedSize(int width, int height, int& fitWidth, int& fitHeight) const {
    // A scale of 0 or less counts as 100 %. The integer division truncates, so 50 % of 3 pixels is
    // 1, and a side that drops to 0 is raised to 1.
    const int scale = scale_ > 0 ? scale_ : 100;
    int scaledWidth = static_cast<int>(static_cast<long long>(width) * scale / 100);
    int scaledHeight = static_cast<int>(static_cast<long long>(height) * scale / 100);
    if (scaledWidth < 1) scaledWidth = 1;
    if (scaledHeight < 1) scaledHeight = 1;
    FitSize(scaledWidth, scaledHeight, maxWidth_, maxHeight_, fitWidth, fitHeight);
    // Enlarging is not this decoder's business: a scale above 100 % keeps the size.
    if (fitWidth > width || fitHeight > height) fitWidth = width, fitHeight = height;
}

bool Output::Start(int width, int height) {
    // A non-null top_ means a picture has been started and not yet finished, so a second Start is
    // refused until Finish clears it.
    if (top_ || !target_.place || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return false;
    int fitWidth, fitHeight;
    FittedSize(width, height, fitWidth, fitHeight);
    // Without shrinking, each row is copied straight to its place and the scaler is never used.
    shrinking_ = fitWidth != width || fitHeight != height;
    // Streaming means that the caller takes each row through its callback. fitted_ then holds a
    // single fitted row, which is reused for every row.
    const bool streaming = target_.row != nullptr;
    try {
        row_.assign(static_cast<size_t>(width) * 3, 0);
        if (streaming) fitted_.assign(static_cast<size_t>(fitWidth) * 3, 0);
        // Held apart as stored, top-down, and turned into place at the end.
        if (orientation_ != 1) stored_.assign(static_cast<size_t>(fitWidth) * fitHeight * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool sideways = orientation_ >= 5;  // EXIF orientations 5 to 8 store the picture on its side
    // The caller places the upright size. A stored 800 x 600 picture with orientation 6 asks for
    // 600 x 800.
    placed_ = target_.place(target_.context, sideways ? fitHeight : fitWidth, sideways ? fitWidth : fitHeight,
                            &placedStride_);
    if (!placed_) return false;
    fitWidth_ = fitWidth;
    fitHeight_ = fitHeight;
    // Fitted rows have three possible destinations. They go to stored_ when they must be turned,
    // to fitted_ with stride 0 when streaming, and otherwise straight into the caller's memory.
    if (orientation_ != 1) {
        top_ = stored_.data();
        stride_ = static_cast<ptrdiff_t>(fitWidth) * 3;
    } else if (streaming) {
        top_ = fitted_.data();
        stride_ = 0;
    } else {
        top_ = placed_;
        stride_ = placedStride_;
    }
    if (shrinking_) {
        // If the scaler cannot start, top_ is cleared, so the Output counts as not started.
        if (!scaler_.Start(width, height, fitWidth, fitHeight, top_, stride_, 3)) {
            top_ = nullptr;
            return false;
        }
        scaler_.OnRow(Scaled, this);
    }
    // The source size is kept only on success, and MoveTo and PutUniform use it.
    sourceWidth_ = width;
    sourceHeight_ = height;
    return true;
}

bool Output::Finished(uint8_t* out, int y) {
    if (orientation_ != 1) return true;  // converted and handed over once upright
    colour_.Apply(out, static_cast<size_t>(fitWidth_));
    // A refusal from the row callback stays in ok_, so every later Put, BlackUntil and Finish
    // fails.
    if (target_.row && !target_.row(target_.context, out, y)) ok_ = false;
    return ok_;
}

void Output::Scaled(void* context, int y) {
    auto& output = *static_cast<Output*>(context);
    // With stride_ 0 every row lands at the start of fitted_, which works because Finished hands
    // each row over before the next is written. The result is dropped here because ok_ carries it.
    output.Finished(output.top_ + y * output.stride_, y);
}

bool Output::BlackUntil(int end) {
    static const uint8_t kBlack[3] = {};
    // The loop stops at the first refused row.
    for (; next_ < end && ok_; ++next_) {
        if (shrinking_) {
            if (!scaler_.TakeUniform(kBlack)) return false;
            continue;
        }
        uint8_t* out = top_ + next_ * stride_;
        // Without shrinking, the source and fitted widths are equal, so row_.size() covers a whole
        // fitted row.
        std::memset(out, 0, row_.size());
        Finished(out, next_);
    }
    return ok_;
}

// Rows between next_ and y become black first. With next_ at 3, Put(6) blackens rows 3, 4 and 5
// and leaves next_ at 7.
bool Output::MoveTo(int y) { return top_ && ok_ && y >= next_ && y < sourceHeight_ && BlackUntil(y); }

bool Output::Put(int y) {
    if (!MoveTo(y)) return false;
    ++next_;
    // ok_ is checked after Take because the scaler may have called Scaled, and the caller may have
    // refused that row.
    if (shrinking_) return scaler_.Take({row_.data(), 0, y, 1, row_.size()}) && ok_;
    uint8_t* out = top_ + y * stride_;
    std::memcpy(out, row_.data(), row_.size());
    return Finished(out, y);
}

bool Output::PutUniform(int y, const uint8_t colour[3]) {
    if (!MoveTo(y)) return false;
    ++next_;
    if (shrinking_) return scaler_.TakeUniform(colour) && ok_;
    uint8_t* out = top_ + y * stride_;
    for (int x = 0; x < sourceWidth_; ++x) std::memcpy(out + x * 3, colour, 3);
    return Finished(out, y);
}

bool Output::Orient() {
    const bool sideways = orientation_ >= 5;
    const int width = sideways ? fitHeight_ : fitWidth_, height = sideways ? fitWidth_ : fitHeight_;
    // When streaming, each upright row is built in line. Otherwise it is written straight into the
    // caller's memory.
    std::vector<uint8_t> line;
    if (target_.row) {
        try {
            line.resize(static_cast<size_t>(width) * 3);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const uint8_t* stored = stored_.data();
    const ptrdiff_t storedRow = static_cast<ptrdiff_t>(fitWidth_) * 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* const row = target_.row ? line.data() : placed_ + y * placedStride_;
        uint8_t* out = row;
        for (int x = 0; x < width; ++x, out += 3) {
            // The stored pixel that shows at (x, y) upright.
            int sx, sy;
            switch (orientation_) {
                case 2: sx = fitWidth_ - 1 - x, sy = y; break;
                case 3: sx = fitWidth_ - 1 - x, sy = fitHeight_ - 1 - y; break;
                case 4: sx = x, sy = fitHeight_ - 1 - y; break;
                // For a stored 4 x 3 picture with orientation 6, upright pixel (0, 0) takes stored
                // pixel sx 0, sy 3 - 1 - 0 = 2, the bottom-left one.
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = fitHeight_ - 1 - x; break;
                case 7: sx = fitWidth_ - 1 - y, sy = fitHeight_ - 1 - x; break;
                default: sx = fitWidth_ - 1 - y, sy = x; break;  // 8
            }
            std::memcpy(out, stored + sy * storedRow + static_cast<ptrdiff_t>(sx) * 3, 3);
        }
        // The colour is converted here because Finished skipped it for turned pictures.
        colour_.Apply(row, static_cast<size_t>(width));
        if (target_.row && !target_.row(target_.context, row, y)) return false;
    }
    // Moving an empty vector in releases the held rows.
    stored_ = std::vector<uint8_t>();
    return true;
}

void Output::Refuse(const char* format, ...) const {
    if (target_.quiet) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

bool Output::Finish() {
    if (!top_ || !ok_) return false;
    // Without shrinking, rows never delivered turn black up to the source height.
    if (shrinking_ ? !scaler_.Finish() : !BlackUntil(sourceHeight_)) return false;
    if (orientation_ != 1 && !Orient()) return false;
    // A cleared top_ makes any later Put fail in MoveTo.
    top_ = nullptr;
    return ok_;
}

}  // namespace imgdecmp
