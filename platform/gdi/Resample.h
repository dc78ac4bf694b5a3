// SPDX-License-Identifier: MIT
// The default stretch mode: a two-pass resampler with a Lanczos-2 kernel widened to
// the shrink factor, so a photo shrunk to screen size does not alias. Fixed-point
// weights and loops shaped for the compiler's vectoriser.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Source pixels: 3 (B,G,R) or 4 (B,G,R,x) bytes each, rows from the top.
struct PixelSource {
    const uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bytesPixel = 4;
};

// Which part of the scaled picture to compute: the source rectangle (sx, sy, sw, sh) (it
// may reach past the source; samples are taken from the nearest edge pixel) spread over
// destWidth x destHeight, and of that the window [x0, x1) x [y0, y1), written as x8r8g8b8
// to out (the window's top-left pixel) with outStride bytes per row.
struct ResampleJob {
    double sx = 0, sy = 0, sw = 0, sh = 0;
    int destWidth = 0, destHeight = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t* out = nullptr;
    ptrdiff_t outStride = 0;
};

// False when the job is empty or its tables would not fit in memory.
bool Resample(const PixelSource& source, const ResampleJob& job);

// The same job with the nearest source pixel for each output: no filter, for speed.
bool ResampleNearest(const PixelSource& source, const ResampleJob& job);

// The source span [first, last) along one axis that outputs [from, to) read.
bool ResampleSpan(int sourceLength, double sourceStart, double sourceSize, int destSize, int from, int to, int& first,
                  int& last);

}  // namespace platform
