// SPDX-License-Identifier: MIT
#pragma once

#include "platform/windows.h"

#include <cstddef>

// Pixels held apart from the heap, so that dropping them gives the memory back at once.
class PixelBlock {
public:
    PixelBlock() = default;
    explicit PixelBlock(size_t size);
    ~PixelBlock();
    PixelBlock(PixelBlock&& other) noexcept;
    PixelBlock& operator=(PixelBlock&& other) noexcept;

    BYTE* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return !data_; }

private:
    BYTE* data_ = nullptr;
    size_t size_ = 0;
};
