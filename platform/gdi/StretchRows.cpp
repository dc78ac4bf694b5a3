// SPDX-License-Identifier: MIT
#include "platform/scaling.h"

#include "gdi/Bitmap.h"
#include "gdi/Resample.h"

using namespace platform;

// ResampleSpan reports which source rows output rows [y0, y1) read; when it cannot say, the whole
// source height is reported.
void StretchRowSpan(int height, int destHeight, int y0, int y1, int* first, int* last) {
    int from = 0, to = height;
    if (!ResampleSpan(height, 0, height, destHeight, y0, y1, from, to)) from = 0, to = height;
    *first = from;
    *last = to;
}

BOOL StretchRows(const PixelRows& source, int destWidth, int destHeight, int y0, int y1, DWORD* out,
                 ptrdiff_t outStride) {
    // A null buffer or a row window outside [0, destHeight) is refused.
    if (!out || y0 < 0 || y1 > destHeight) return FALSE;
    PixelSource from;
    from.top = source.top;
    from.stride = source.stride;
    from.width = source.width;
    from.height = source.height;
    from.bytesPixel = source.bytesPixel;
    ResampleJob job;
    // The whole source is scaled to destWidth by destHeight, but only rows y0 to y1 are computed,
    // each at full width.
    job.sw = source.width, job.sh = source.height;
    job.destWidth = destWidth, job.destHeight = destHeight;
    job.x0 = 0, job.x1 = destWidth, job.y0 = y0, job.y1 = y1;
    // The resampler writes row y at out + y * outStride, counting from the window's top.
    job.out = reinterpret_cast<uint32_t*>(out);
    job.outStride = outStride;
    return Resample(from, job);
}

// A zero size returns null without mapping anything.
void* AllocatePixelBlock(size_t bytes) { return bytes ? MapBlock(bytes) : nullptr; }

void FreePixelBlock(void* block, size_t bytes) { UnmapBlock(static_cast<uint8_t*>(block), bytes); }
