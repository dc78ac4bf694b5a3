// SPDX-License-Identifier: MIT
// Bitmaps as the drawing code sees them: a pixman image over the pixel memory,
// rows from top to bottom whatever the memory order is.
#pragma once

#include "platform/gdi.h"

#include <pixman.h>

#include <cstddef>
#include <cstdint>

namespace platform {

struct DeviceContext;

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPixel = 0;     // 24 or 32
    int rowBytes = 0;      // bytes per row in memory, padded to 4
    bool topDown = true;   // false: the first row in memory is the bottom row
    uint8_t* bits = nullptr;  // the memory as the caller sees it
    bool ownsBits = false;
    size_t capacity = 0;   // bytes allocated at bits, when owned
    pixman_image_t* image = nullptr;  // top row first
    DeviceContext* selectedInto = nullptr;
    bool stock = false;    // the 1 by 1 default bitmap of memory DCs

    int BytesPixel() const { return bitsPixel / 8; }
    // Start of row y counted from the top, and the step to the next row below.
    uint8_t* TopRow() const { return topDown ? bits : bits + static_cast<ptrdiff_t>(height - 1) * rowBytes; }
    ptrdiff_t Stride() const { return topDown ? rowBytes : -static_cast<ptrdiff_t>(rowBytes); }
};

// Allocates zeroed pixels and wraps them; null on bad sizes or no memory.
Bitmap* NewBitmap(int width, int height, int bitsPixel, bool topDown);
// Starts making a block of size bytes ready on another thread for the next bitmap of about
// that size (the first full-screen rendering); only one at a time, small sizes ignored.
void PrepareBlockAhead(size_t size);
// Wraps memory owned by someone else (the screen); 32-bit top-down.
Bitmap* WrapBitmap(int width, int height, uint32_t* pixels, int stride);
void FreeBitmap(Bitmap* bitmap);

// The live bitmap behind handle, or null.
Bitmap* LookupBitmap(HGDIOBJ handle);
// The shared 1 by 1 default bitmap and its handle.
HBITMAP StockBitmap();
// Live bitmaps the program made (the stock bitmap is not counted).
int LiveBitmapCount();

}  // namespace platform
