// SPDX-License-Identifier: MIT
#include "gdi/DeviceContext.h"

#include "gdi/Screen.h"
#include "kernel/Handles.h"
#include "platform/kernel.h"

#include <algorithm>

namespace platform {
namespace {

HDC Register(DeviceContext* dc) { return static_cast<HDC>(NewHandle(HandleKind::DC, dc)); }

// Yields null both for dead handles and for memory DCs, so functions that only apply to screen DCs
// refuse memory DCs.
DeviceContext* LookupScreenDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc && dc->screen ? dc : nullptr;
}

// dc->clip must already be initialised, because pixman_region32_copy writes into it. For the whole
// screen, the old region is finished before init_rect so its storage is released; the size used is
// the screen's at the time of the call.
void SetClip(DeviceContext* dc, const pixman_region32_t* clip) {
    if (clip) {
        pixman_region32_copy(&dc->clip, clip);
    } else {
        Screen& screen = Screen::Get();
        pixman_region32_fini(&dc->clip);
        pixman_region32_init_rect(&dc->clip, 0, 0, screen.Width(), screen.Height());
    }
}

// Clamps to half the int32 range, so the difference of two clamped values still fits an int32:
// 1073741823 - (-1073741824) = INT32_MAX. For example, 2^40 becomes 1073741823.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

// Unlinks the selected bitmap only when it points back at this DC. The stock bitmap never has
// selectedInto set, so it is left alone. Only the DC is freed; its bitmap stays alive.
void Destroy(HDC handle, DeviceContext* dc) {
    if (Bitmap* b = LookupBitmap(dc->selected); b && b->selectedInto == dc) b->selectedInto = nullptr;
    pixman_region32_fini(&dc->clip);
    FreeHandle(handle);
    delete dc;
}

}  // namespace

DeviceContext* LookupDC(HDC dc) { return Lookup<DeviceContext>(dc, HandleKind::DC); }

HDC CreateScreenDC(int originX, int originY, const pixman_region32_t* clip, HWND window) {
    auto* dc = new DeviceContext;
    dc->screen = true;
    dc->window = window;
    dc->originX = originX;
    dc->originY = originY;
    // Initialised empty first so that SetClip can copy into it or finish it.
    pixman_region32_init(&dc->clip);
    SetClip(dc, clip);
    return Register(dc);
}

bool SetScreenDCOrigin(HDC handle, int originX, int originY) {
    DeviceContext* dc = LookupScreenDC(handle);
    if (!dc) return false;
    // The clip is in screen coordinates, so moving the origin shifts what is drawn but not where
    // drawing is allowed.
    dc->originX = originX;
    dc->originY = originY;
    return true;
}

bool SetScreenDCClip(HDC handle, const pixman_region32_t* clip) {
    DeviceContext* dc = LookupScreenDC(handle);
    if (!dc) return false;
    SetClip(dc, clip);
    return true;
}

HWND WindowOfDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->window : nullptr;
}

bool IsScreenDC(HDC handle) { return LookupScreenDC(handle) != nullptr; }

bool ReleaseScreenDC(HDC handle) {
    DeviceContext* dc = LookupScreenDC(handle);
    if (!dc) return false;
    Destroy(handle, dc);
    return true;
}

Bitmap* TargetOf(const DeviceContext* dc) {
    // Every screen DC draws into the same screen pixels; only origin and clip tell them apart.
    if (dc->screen) return &Screen::Get().Pixels();
    return LookupBitmap(dc->selected);
}

// Example: x = -5, width = 20, originX = 100 gives a box from 95 to 115. A negative width yields
// x2 equal to x1, which is an empty box.
pixman_box32_t DeviceBox(const DeviceContext* dc, int64_t x, int64_t y, int64_t width, int64_t height) {
    int64_t x1 = x + (dc->screen ? dc->originX : 0);
    int64_t y1 = y + (dc->screen ? dc->originY : 0);
    return {Clamp32(x1), Clamp32(y1), Clamp32(x1 + std::max<int64_t>(width, 0)),
            Clamp32(y1 + std::max<int64_t>(height, 0))};
}

void DrawableRegion(const DeviceContext* dc, const pixman_box32_t& box, pixman_region32_t* out) {
    pixman_region32_init_rects(out, &box, 1);
    // The clip may reach past the screen, so the result is cut to the screen's bounds as well.
    // Memory DCs ignore their clip and are cut only to the bitmap.
    if (dc->screen) {
        Screen& screen = Screen::Get();
        pixman_region32_intersect(out, out, &dc->clip);
        pixman_region32_intersect_rect(out, out, 0, 0, screen.Width(), screen.Height());
    } else {
        Bitmap* b = TargetOf(dc);
        pixman_region32_intersect_rect(out, out, 0, 0, b->width, b->height);
    }
}

void MarkDrawn(const DeviceContext* dc, pixman_region32_t* drawn) {
    // Memory DCs need no record, since only the screen presents changes.
    if (dc->screen) Screen::Get().AddDamage(drawn);
}

void FillDeviceBox(const DeviceContext* dc, const pixman_box32_t& box, COLORREF color) {
    pixman_region32_t region;
    DrawableRegion(dc, box, &region);
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    if (count > 0) {
        // Multiplying by 257 widens 8 bits to 16: 255 * 257 = 65535 and 0 stays 0. Alpha is
        // opaque.
        pixman_color_t c = {static_cast<uint16_t>(GetRValue(color) * 257), static_cast<uint16_t>(GetGValue(color) * 257),
                            static_cast<uint16_t>(GetBValue(color) * 257), 0xFFFF};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, TargetOf(dc)->image, &c, count, boxes);
        MarkDrawn(dc, &region);
    }
    pixman_region32_fini(&region);
}

}  // namespace platform

using namespace platform;

// other is only checked for being alive. The new DC starts with the stock bitmap selected, so
// drawing before SelectObject lands in that 1 by 1 bitmap.
HDC CreateCompatibleDC(HDC other) {
    if (other && !LookupDC(other)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto* dc = new DeviceContext;
    pixman_region32_init(&dc->clip);
    dc->selected = StockBitmap();
    return static_cast<HDC>(NewHandle(HandleKind::DC, dc));
}

BOOL DeleteDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    // Memory DCs start with an empty clip, which Destroy finishes.
    if (!dc || dc->screen) {  // screen and window DCs go back with ReleaseDC
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Destroy(handle, dc);
    return TRUE;
}

// Only bitmaps are accepted. The function returns the previous handle, or null on failure. All
// checks come before any unlinking, so a failed call leaves both bitmaps and the DC unchanged.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = LookupDC(handle);
    Bitmap* b = LookupBitmap(object);
    if (!dc || !b || dc->screen) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HBITMAP previous = dc->selected;
    if (object == previous) return previous;
    // A bitmap can be selected into one DC at a time (the shared default into any).
    if (!b->stock && b->selectedInto) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Bitmap* old = LookupBitmap(previous); old && old->selectedInto == dc) old->selectedInto = nullptr;
    if (!b->stock) b->selectedInto = dc;
    dc->selected = static_cast<HBITMAP>(object);
    return previous;
}

int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int previous = dc->backMode;
    dc->backMode = mode;
    return previous;
}

int SetStretchBltMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || (mode != COLORONCOLOR && mode != HALFTONE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    COLORREF previous = dc->textColor;
    // Only the low 24 bits (the colour channels) are kept: 0x01FF0000 is stored as 0x00FF0000.
    dc->textColor = color & 0xFFFFFF;
    return previous;
}
