// SPDX-License-Identifier: MIT
#include "Output.h"

#include <cstring>
#include <new>

namespace imgdecmp {
namespace {

// The largest size within maxWidth x maxHeight with the picture's aspect ratio.
void FitSize(int width, int height, int maxWidth, int maxHeight, int& fitWidth, int& fitHeight) {
    fitWidth = width;
    fitHeight = height;
    if (maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight)) return;
    if (static_cast<long long>(width) * maxHeight >= static_cast<long long>(height) * maxWidth) {
        fitWidth = maxWidth;
        fitHeight = static_cast<int>((static_cast<long long>(height) * maxWidth + width / 2) / width);
    } else {
        fitHeight = maxHeight;
        fitWidth = static_cast<int>((static_cast<long long>(width) * maxHeight + height / 2) / height);
    }
    if (fitWidth < 1) fitWidth = 1;
    if (fitHeight < 1) fitHeight = 1;
}

}  // namespace

Output::~Output() {
    if (bitmap_) DeleteObject(bitmap_);
}

void Output::FittedSize(int width, int height, int& fitWidth, int& fitHeight) const {
    const int scale = scale_ > 0 ? scale_ : 100;
    int scaledWidth = static_cast<int>(static_cast<long long>(width) * scale / 100);
    int scaledHeight = static_cast<int>(static_cast<long long>(height) * scale / 100);
    if (scaledWidth < 1) scaledWidth = 1;
    if (scaledHeight < 1) scaledHeight = 1;
    FitSize(scaledWidth, scaledHeight, maxWidth_, maxHeight_, fitWidth, fitHeight);
    // Enlarging is not this decoder's business: a scale above 100 % keeps the size.
    if (fitWidth > width || fitHeight > height) fitWidth = width, fitHeight = height;
}

bool Output::MakeBitmap(int width, int height, uint8_t*& top, ptrdiff_t& stride) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    header.bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(hdc_, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return false;
    }
    top = static_cast<uint8_t*>(bits) + rowBytes * (height - 1);
    stride = -static_cast<ptrdiff_t>(rowBytes);
    return true;
}

bool Output::Start(int width, int height) {
    if (bitmap_ || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
    int fitWidth, fitHeight;
    FittedSize(width, height, fitWidth, fitHeight);
    shrinking_ = fitWidth != width || fitHeight != height;
    try {
        row_.assign(static_cast<size_t>(width) * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    fitWidth_ = fitWidth;
    fitHeight_ = fitHeight;
    if (orientation_ == 1) {
        if (!MakeBitmap(fitWidth, fitHeight, top_, stride_)) return false;
    } else {
        // Held apart as stored, top-down, and turned into the bitmap at the end.
        try {
            stored_.assign(static_cast<size_t>(fitWidth) * fitHeight * 3, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        top_ = stored_.data();
        stride_ = static_cast<ptrdiff_t>(fitWidth) * 3;
    }
    if (shrinking_ && !scaler_.Start(width, height, fitWidth, fitHeight, top_, stride_, 3)) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        top_ = nullptr;
        return false;
    }
    sourceWidth_ = width;
    sourceHeight_ = height;
    return true;
}

bool Output::MoveTo(int y) {
    if (!top_ || y < next_ || y >= sourceHeight_) return false;
    if (shrinking_) {
        static const uint8_t kBlack[3] = {};
        for (; next_ < y; ++next_)
            if (!scaler_.TakeUniform(kBlack)) return false;
    }
    next_ = y;  // unscaled rows skipped stay as the memory was made: black
    return true;
}

bool Output::Put(int y) {
    if (!MoveTo(y)) return false;
    ++next_;
    if (shrinking_) return scaler_.Take({row_.data(), 0, y, 1, row_.size()});
    std::memcpy(top_ + y * stride_, row_.data(), row_.size());
    return true;
}

bool Output::PutUniform(int y, const uint8_t colour[3]) {
    if (!MoveTo(y)) return false;
    ++next_;
    if (shrinking_) return scaler_.TakeUniform(colour);
    uint8_t* out = top_ + y * stride_;
    for (int x = 0; x < sourceWidth_; ++x, out += 3) std::memcpy(out, colour, 3);
    return true;
}

bool Output::Orient() {
    // EXIF orientations 5 to 8 store the picture on its side.
    const bool sideways = orientation_ >= 5;
    const int width = sideways ? fitHeight_ : fitWidth_, height = sideways ? fitWidth_ : fitHeight_;
    uint8_t* top;
    ptrdiff_t stride;
    if (!MakeBitmap(width, height, top, stride)) return false;
    const uint8_t* stored = stored_.data();
    const ptrdiff_t storedRow = static_cast<ptrdiff_t>(fitWidth_) * 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = top + y * stride;
        for (int x = 0; x < width; ++x, out += 3) {
            // The stored pixel that shows at (x, y) upright.
            int sx, sy;
            switch (orientation_) {
                case 2: sx = fitWidth_ - 1 - x, sy = y; break;
                case 3: sx = fitWidth_ - 1 - x, sy = fitHeight_ - 1 - y; break;
                case 4: sx = x, sy = fitHeight_ - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = fitHeight_ - 1 - x; break;
                case 7: sx = fitWidth_ - 1 - y, sy = fitHeight_ - 1 - x; break;
                default: sx = fitWidth_ - 1 - y, sy = x; break;  // 8
            }
            std::memcpy(out, stored + sy * storedRow + static_cast<ptrdiff_t>(sx) * 3, 3);
        }
    }
    stored_ = std::vector<uint8_t>();
    top_ = top;
    stride_ = stride;
    fitWidth_ = width;
    fitHeight_ = height;
    return true;
}

HBITMAP Output::Finish() {
    if (!top_) return nullptr;
    if (shrinking_ && !scaler_.Finish()) return nullptr;
    if (orientation_ != 1 && !Orient()) return nullptr;
    if (colour_.Converts())
        for (int y = 0; y < fitHeight_; ++y) colour_.Apply(top_ + y * stride_, static_cast<size_t>(fitWidth_));
    HBITMAP done = bitmap_;
    bitmap_ = nullptr;
    top_ = nullptr;
    return done;
}

}  // namespace imgdecmp
