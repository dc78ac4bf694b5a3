// SPDX-License-Identifier: MIT
// Scaling in plain memory with the default stretch mode: the pixels StretchBlt draws
// when it scales a whole picture, computed without any handle, so that a thread other
// than the one that runs the windows may prepare a picture.
#pragma once

#include "platform/types.h"

#include <cstddef>

// Rows of 24- or 32-bit pixels (B,G,R[,x]), counted from the top. Only the rows a call
// reads need to be in memory: top + y * stride for those rows y.
struct PixelRows {
    const BYTE* top;
    ptrdiff_t stride;
    int width;
    int height;
    int bytesPixel;
};

// The source rows [*first, *last) that output rows [y0, y1) read when height rows are
// scaled to destHeight.
void StretchRowSpan(int height, int destHeight, int y0, int y1, int* first, int* last);

// Output rows [y0, y1) of the whole source scaled to destWidth x destHeight, written as
// x8r8g8b8 to out (row y0 first, outStride bytes apart). The same pixels as StretchBlt's
// from that source to a 32-bit bitmap when the sizes differ. FALSE on an empty job or
// no memory.
BOOL StretchRows(const PixelRows& source, int destWidth, int destHeight, int y0, int y1, DWORD* out,
                 ptrdiff_t outStride);

// Memory for pixels that goes back to the system as soon as it is freed, whichever
// thread frees it: a picture held for a while and then dropped leaves nothing resident.
// Zeroed; null when there is none.
void* AllocatePixelBlock(size_t bytes);
void FreePixelBlock(void* block, size_t bytes);
