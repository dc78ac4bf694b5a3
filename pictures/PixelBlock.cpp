// SPDX-License-Identifier: MIT
#include "pictures/PixelBlock.h"

#include "platform/pixelblock.h"

#include <utility>

// A failed allocation leaves size_ at zero, so size() and empty() agree and the destructor frees
// with a zero size.
PixelBlock::PixelBlock(size_t size) : data_(static_cast<BYTE*>(AllocatePixelBlock(size))), size_(data_ ? size : 0) {}

PixelBlock::~PixelBlock() { FreePixelBlock(data_, size_); }

PixelBlock::PixelBlock(PixelBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

// The self check keeps a block from being freed and then taken back from itself as a dangling
// pointer.
PixelBlock& PixelBlock::operator=(PixelBlock&& other) noexcept {
    if (this != &other) {
        FreePixelBlock(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}
