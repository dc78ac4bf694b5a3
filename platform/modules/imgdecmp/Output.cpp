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

bool Output::Start(int width, int height) {
    if (bitmap_ || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
    const int scale = scale_ > 0 ? scale_ : 100;
    int scaledWidth = static_cast<int>(static_cast<long long>(width) * scale / 100);
    int scaledHeight = static_cast<int>(static_cast<long long>(height) * scale / 100);
    if (scaledWidth < 1) scaledWidth = 1;
    if (scaledHeight < 1) scaledHeight = 1;
    int fitWidth, fitHeight;
    FitSize(scaledWidth, scaledHeight, maxWidth_, maxHeight_, fitWidth, fitHeight);
    // Enlarging is not this decoder's business: a scale above 100 % keeps the size.
    if (fitWidth > width || fitHeight > height) fitWidth = width, fitHeight = height;
    shrinking_ = fitWidth != width || fitHeight != height;
    try {
        row_.assign(static_cast<size_t>(width) * 3, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = fitWidth;
    header.bmiHeader.biHeight = fitHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    const size_t rowBytes = (static_cast<size_t>(fitWidth) * 3 + 3) & ~static_cast<size_t>(3);
    header.bmiHeader.biSizeImage = static_cast<DWORD>(rowBytes * fitHeight);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(hdc_, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        if (bitmap_) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return false;
    }
    top_ = static_cast<uint8_t*>(bits) + rowBytes * (fitHeight - 1);
    stride_ = -static_cast<ptrdiff_t>(rowBytes);
    if (shrinking_ && !scaler_.Start(width, height, fitWidth, fitHeight, top_, stride_, 3)) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
        return false;
    }
    sourceWidth_ = width;
    sourceHeight_ = height;
    return true;
}

bool Output::Put() {
    if (!bitmap_ || next_ >= sourceHeight_) return bitmap_ != nullptr;
    if (shrinking_) return scaler_.Take({row_.data(), 0, next_++, 1, row_.size()});
    std::memcpy(top_ + next_++ * stride_, row_.data(), row_.size());
    return true;
}

bool Output::PutUniform(const uint8_t colour[3]) {
    if (!bitmap_ || next_ >= sourceHeight_) return bitmap_ != nullptr;
    if (shrinking_) {
        ++next_;
        return scaler_.TakeUniform(colour);
    }
    uint8_t* out = top_ + next_++ * stride_;
    for (int x = 0; x < sourceWidth_; ++x, out += 3) std::memcpy(out, colour, 3);
    return true;
}

HBITMAP Output::Finish() {
    if (bitmap_ && shrinking_ && !scaler_.Finish()) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
    HBITMAP done = bitmap_;
    bitmap_ = nullptr;
    return done;
}

}  // namespace imgdecmp
