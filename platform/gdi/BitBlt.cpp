// SPDX-License-Identifier: MIT
#include "gdi/Blit.h"

#include "platform/kernel.h"

#include <algorithm>

namespace platform {

// Cuts area down to what dest may draw by building the drawable region from area's bounding box
// and intersecting it back with area, then copies box by box. The image's (0, 0) sits at target
// (x, y), so a box at target (15, 4) with x = 10, y = 0 reads the image from (5, 4).
void PutImage(const DeviceContext* dest, pixman_image_t* image, int x, int y, const pixman_region32_t* area) {
    pixman_region32_t region;
    const pixman_box32_t* extents = pixman_region32_extents(const_cast<pixman_region32_t*>(area));
    DrawableRegion(dest, *extents, &region);
    pixman_region32_intersect(&region, &region, const_cast<pixman_region32_t*>(area));
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    Bitmap* to = TargetOf(dest);
    for (int i = 0; i < count; ++i) {
        const pixman_box32_t& b = boxes[i];
        pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, to->image, b.x1 - x, b.y1 - y, 0, 0, b.x1, b.y1,
                                 b.x2 - b.x1, b.y2 - b.y1);
    }
    // Damage is recorded only when at least one box was copied.
    if (count > 0) MarkDrawn(dest, &region);
    pixman_region32_fini(&region);
}

void CopyPixels(const DeviceContext* dest, int64_t dx, int64_t dy, int64_t w, int64_t h, const DeviceContext* src,
                int64_t sx, int64_t sy) {
    Bitmap* from = TargetOf(src);
    Bitmap* to = TargetOf(dest);
    // Only the part of the rectangle inside both bitmaps is copied (which also keeps the
    // numbers within int).
    int64_t left = std::max<int64_t>({0, -sx, -dx}), top = std::max<int64_t>({0, -sy, -dy});
    // Example: sx = -3, dx = 5, w = 10 gives left = 3, so the copy starts at source 0, dest 8,
    // with w = 7.
    sx += left, dx += left, w -= left;
    sy += top, dy += top, h -= top;
    // Cuts the right and bottom edges to whichever of the two bitmaps ends first.
    w = std::min<int64_t>({w, from->width - sx, to->width - dx});
    h = std::min<int64_t>({h, from->height - sy, to->height - dy});
    // Nothing lies inside both bitmaps, for instance a source entirely left of its bitmap.
    if (w <= 0 || h <= 0) return;

    // The area is in dest's pixel coordinates.
    pixman_region32_t area;
    pixman_region32_init_rect(&area, static_cast<int>(dx), static_cast<int>(dy), static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
    if (from == to) {
        // Within one bitmap the source may overlap the destination: read from a copy.
        pixman_image_t* copy =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, static_cast<int>(w), static_cast<int>(h), nullptr, 0);
        // When the scratch image cannot be made, nothing is copied, and the area is still finished
        // below.
        if (copy) {
            pixman_image_composite32(PIXMAN_OP_SRC, from->image, nullptr, copy, static_cast<int>(sx),
                                     static_cast<int>(sy), 0, 0, 0, 0, static_cast<int>(w), static_cast<int>(h));
            // The copy's (0, 0) holds source (sx, sy), so it is placed at (dx, dy).
            PutImage(dest, copy, static_cast<int>(dx), static_cast<int>(dy), &area);
            pixman_image_unref(copy);
        }
    } else {
        // Placing the whole source image at (dx - sx, dy - sy) puts source (sx, sy) on dest (dx,
        // dy); sx = 2, dx = 7 gives an offset of 5.
        PutImage(dest, from->image, static_cast<int>(dx - sx), static_cast<int>(dy - sy), &area);
    }
    pixman_region32_fini(&area);
}

}  // namespace platform

using namespace platform;

// BLACKNESS and WHITENESS fill without reading a source, so the source handle is looked up only
// for SRCCOPY, and every other rop fails.
BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int xSrc, int ySrc, DWORD rop) {
    DeviceContext* dest = LookupDC(destHandle);
    if (!dest) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (rop == BLACKNESS || rop == WHITENESS) {
        // DeviceBox applies the screen origin and clamps, and turns a zero or negative size into
        // an empty box.
        FillDeviceBox(dest, DeviceBox(dest, x, y, width, height), rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return TRUE;
    }
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeviceContext* src = LookupDC(srcHandle);
    if (!src) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Both handles are checked first, so an empty copy between live DCs succeeds while doing
    // nothing.
    if (width <= 0 || height <= 0) return TRUE;
    // Screen DCs shift logical coordinates by their origin, while memory DCs use bitmap pixels
    // directly. The sums are in int64, so a large origin cannot overflow.
    const int64_t dx = int64_t(x) + (dest->screen ? dest->originX : 0), dy = int64_t(y) + (dest->screen ? dest->originY : 0);
    const int64_t sx = int64_t(xSrc) + (src->screen ? src->originX : 0), sy = int64_t(ySrc) + (src->screen ? src->originY : 0);
    CopyPixels(dest, dx, dy, width, height, src, sx, sy);
    return TRUE;
}
