#include "gdi/DeviceContext.h"

#include "platform/kernel.h"

#include <algorithm>

using namespace platform;

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Copies the part of src's (sx, sy, w, h) that lies inside src to dest's (dx, dy),
// within what dest may draw. Coordinates are the targets' pixel coordinates.
void Copy(const DeviceContext* dest, int64_t dx, int64_t dy, int64_t w, int64_t h, const DeviceContext* src,
          int64_t sx, int64_t sy) {
    Bitmap* from = TargetOf(src);
    Bitmap* to = TargetOf(dest);
    // Only the part of the source rectangle inside the source is copied.
    int64_t left = std::max<int64_t>(0, -sx), top = std::max<int64_t>(0, -sy);
    sx += left, dx += left, w -= left;
    sy += top, dy += top, h -= top;
    w = std::min<int64_t>(w, from->width - sx);
    h = std::min<int64_t>(h, from->height - sy);
    if (w <= 0 || h <= 0) return;

    pixman_box32_t box = {static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN / 2, INT32_MAX / 2)),
                          static_cast<int32_t>(std::clamp<int64_t>(dy, INT32_MIN / 2, INT32_MAX / 2)), 0, 0};
    box.x2 = box.x1 + static_cast<int32_t>(w);
    box.y2 = box.y1 + static_cast<int32_t>(h);
    pixman_region32_t region;
    DrawableRegion(dest, box, &region);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    if (count > 0) {
        pixman_image_t* image = from->image;
        int64_t offsetX = sx - dx, offsetY = sy - dy;
        // Within one bitmap the source may overlap the destination: read from a copy.
        pixman_image_t* copy = nullptr;
        if (from == to) {
            copy = pixman_image_create_bits(PIXMAN_x8r8g8b8, static_cast<int>(w), static_cast<int>(h), nullptr, 0);
            if (!copy) {
                pixman_region32_fini(&region);
                return;
            }
            pixman_image_composite32(PIXMAN_OP_SRC, from->image, nullptr, copy, static_cast<int>(sx),
                                     static_cast<int>(sy), 0, 0, 0, 0, static_cast<int>(w), static_cast<int>(h));
            image = copy;
            offsetX = -dx;
            offsetY = -dy;
        }
        for (int i = 0; i < count; ++i) {
            const pixman_box32_t& b = boxes[i];
            pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, to->image, static_cast<int>(b.x1 + offsetX),
                                     static_cast<int>(b.y1 + offsetY), 0, 0, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
        }
        if (copy) pixman_image_unref(copy);
        MarkDrawn(dest, &region);
    }
    pixman_region32_fini(&region);
}

}  // namespace

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC srcHandle, int xSrc, int ySrc, DWORD rop) {
    DeviceContext* dest = LookupDC(destHandle);
    if (!dest) return Fail(ERROR_INVALID_HANDLE);
    if (rop == BLACKNESS || rop == WHITENESS) {
        FillDeviceBox(dest, DeviceBox(dest, x, y, width, height), rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return TRUE;
    }
    if (rop != SRCCOPY) return Fail(ERROR_INVALID_PARAMETER);
    DeviceContext* src = LookupDC(srcHandle);
    if (!src) return Fail(ERROR_INVALID_HANDLE);
    if (width <= 0 || height <= 0) return TRUE;
    pixman_box32_t d = DeviceBox(dest, x, y, width, height);
    pixman_box32_t s = DeviceBox(src, xSrc, ySrc, width, height);
    Copy(dest, d.x1, d.y1, width, height, src, s.x1, s.y1);
    return TRUE;
}
