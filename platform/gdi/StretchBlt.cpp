// SPDX-License-Identifier: MIT
#include "gdi/Blit.h"
#include "gdi/Resample.h"

#include "platform/kernel.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

// Sets the thread's last error and returns FALSE, so each failure path below is a single return
// statement.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The first output of [0, size) whose centre maps at or past edge of the source axis.
int64_t FirstAtOrPast(double edge, double sourceStart, double sourceSize, int size) {
    // Output i has its centre at i + 0.5, which maps to sourceStart + (i + 0.5) * sourceSize /
    // size, and this solves for the smallest such i at or past edge. For example, with edge 0,
    // sourceStart -2, sourceSize 4 and size 8, the value is 2 * 8 / 4 - 0.5 = 3.5, which rounds up
    // to 4: output 4 maps to 0.25, while output 3 maps to -0.25.
    double i = std::ceil((edge - sourceStart) * size / sourceSize - 0.5);
    // Clamping to [0, size] makes size mean that no output reaches the edge, and 0 mean that all
    // of them do.
    return static_cast<int64_t>(std::clamp(i, 0.0, double(size)));
}

}  // namespace

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
    DeviceContext* dest = LookupDC(destHandle);
    if (!dest) return Fail(ERROR_INVALID_HANDLE);
    // Black and white fills read no source, so they go to BitBlt with a null source before the
    // source handle is looked up.
    if (rop == BLACKNESS || rop == WHITENESS) return BitBlt(destHandle, x, y, width, height, nullptr, 0, 0, rop);
    if (rop != SRCCOPY) return Fail(ERROR_INVALID_PARAMETER);
    DeviceContext* src = LookupDC(srcHandle);
    if (!src) return Fail(ERROR_INVALID_HANDLE);
    // A zero size on either side succeeds and draws nothing; this is checked before the sign
    // check.
    if (width == 0 || height == 0 || wSrc == 0 || hSrc == 0) return TRUE;
    // FIXME: negative sizes mirror on other platforms; nothing here asks for that.
    if (width < 0 || height < 0 || wSrc < 0 || hSrc < 0) return Fail(ERROR_INVALID_PARAMETER);

    // Screen DCs add their origin; 64-bit sums keep large coordinates plus origin from
    // overflowing.
    const int64_t dx = int64_t(x) + (dest->screen ? dest->originX : 0);
    const int64_t dy = int64_t(y) + (dest->screen ? dest->originY : 0);
    // The source start stays in double because FirstAtOrPast and the resampler map fractional
    // positions from it.
    const double sx = double(xSrc) + (src->screen ? src->originX : 0);
    const double sy = double(ySrc) + (src->screen ? src->originY : 0);
    // Equal sizes need no resampling, so the source start is truncated and the pixels are copied.
    if (width == wSrc && height == hSrc) {
        CopyPixels(dest, dx, dy, width, height, src, static_cast<int64_t>(sx), static_cast<int64_t>(sy));
        return TRUE;
    }

    // Only outputs whose centre falls on the source are drawn, as a copy clipped to the source.
    Bitmap* from = TargetOf(src);
    Bitmap* to = TargetOf(dest);
    // [i0, i1) and [j0, j1) are the outputs whose centres land inside the source bitmap; outputs
    // outside that span are left undrawn.
    const int64_t i0 = FirstAtOrPast(0, sx, wSrc, width), i1 = FirstAtOrPast(from->width, sx, wSrc, width);
    const int64_t j0 = FirstAtOrPast(0, sy, hSrc, height), j1 = FirstAtOrPast(from->height, sy, hSrc, height);
    pixman_box32_t box;
    // Clamping to the target keeps the box inside its pixels; an empty box means nothing to draw,
    // which still counts as success.
    box.x1 = static_cast<int32_t>(std::clamp<int64_t>(dx + i0, 0, to->width));
    box.y1 = static_cast<int32_t>(std::clamp<int64_t>(dy + j0, 0, to->height));
    box.x2 = static_cast<int32_t>(std::clamp<int64_t>(dx + i1, 0, to->width));
    box.y2 = static_cast<int32_t>(std::clamp<int64_t>(dy + j1, 0, to->height));
    if (box.x1 >= box.x2 || box.y1 >= box.y2) return TRUE;
    pixman_region32_t region;
    DrawableRegion(dest, box, &region);
    const pixman_box32_t e = *pixman_region32_extents(&region);
    BOOL result = TRUE;
    // Empty extents draw nothing and still return TRUE; the region is finalised below on every
    // path.
    if (e.x1 < e.x2 && e.y1 < e.y2) {
        PixelSource source;
        source.top = from->TopRow();
        source.stride = from->Stride();
        source.width = from->width;
        source.height = from->height;
        source.bytesPixel = from->BytesPixel();
        ResampleJob job;
        job.sx = sx, job.sy = sy, job.sw = wSrc, job.sh = hSrc;
        job.destWidth = width, job.destHeight = height;
        // The job window is relative to the output's origin (dx, dy), so only the outputs inside
        // the extents are computed.
        job.x0 = static_cast<int>(e.x1 - dx), job.x1 = static_cast<int>(e.x2 - dx);
        job.y0 = static_cast<int>(e.y1 - dy), job.y1 = static_cast<int>(e.y2 - dy);
        // COLORONCOLOR selects nearest-pixel sampling; every other mode uses the filtered
        // resampler.
        auto resample = dest->stretchMode == COLORONCOLOR ? ResampleNearest : Resample;
        int count = pixman_region32_n_rects(&region);
        // Writing in place needs one rectangle, so that the extents equal the region, a 32-bit
        // target, and a source distinct from the target, so the resampler never reads pixels it
        // has already overwritten.
        if (count == 1 && to->bitsPixel == 32 && from != to) {
            // One rectangle of a 32-bit target: write straight into it.
            job.out = reinterpret_cast<uint32_t*>(to->TopRow() + e.y1 * to->Stride() + e.x1 * 4);
            job.outStride = to->Stride();
            if (resample(source, job))
                MarkDrawn(dest, &region);
            else
                result = Fail(ERROR_NOT_ENOUGH_MEMORY);
        } else {
            // Otherwise the result is resampled into a temporary image the size of the extents,
            // and PutImage copies it through the region. A failed allocation leaves scaled null
            // and reports out of memory.
            pixman_image_t* scaled = pixman_image_create_bits(PIXMAN_x8r8g8b8, e.x2 - e.x1, e.y2 - e.y1, nullptr, 0);
            job.out = scaled ? pixman_image_get_data(scaled) : nullptr;
            job.outStride = scaled ? pixman_image_get_stride(scaled) : 0;
            if (scaled && resample(source, job))
                PutImage(dest, scaled, e.x1, e.y1, &region);
            else
                result = Fail(ERROR_NOT_ENOUGH_MEMORY);
            // The temporary image is released on success and on failure alike.
            if (scaled) pixman_image_unref(scaled);
        }
    }
    pixman_region32_fini(&region);
    return result;
}
