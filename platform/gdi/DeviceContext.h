// SPDX-License-Identifier: MIT
// Device contexts. A memory DC draws into the bitmap selected into it; a screen DC
// draws into the emulated screen, offset by its origin and clipped to its region.
// The window system builds window DCs from screen DCs through the functions below.
#pragma once

#include "gdi/Bitmap.h"

#include <pixman.h>

namespace platform {

struct DeviceContext {
    bool screen = false;
    HWND window = nullptr;        // the window a screen DC belongs to; null for the whole screen
    HBITMAP selected = nullptr;   // memory DCs: the bitmap drawn into
    int originX = 0;              // screen DCs: where logical (0, 0) lies on the screen
    int originY = 0;
    pixman_region32_t clip;       // screen DCs: what may be drawn, in screen coordinates
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    int backMode = OPAQUE;
    int stretchMode = HALFTONE;
};

// The live DC behind handle, or null.
DeviceContext* LookupDC(HDC dc);

// A DC on the screen with logical (0, 0) at (originX, originY) on the screen, drawing only
// inside clip (screen coordinates; null: the whole screen), tagged with window.
HDC CreateScreenDC(int originX, int originY, const pixman_region32_t* clip, HWND window);
// Moves a screen DC's origin; false when dc is not a live screen DC.
bool SetScreenDCOrigin(HDC dc, int originX, int originY);
// Replaces a screen DC's clip (screen coordinates; null: the whole screen); false when dc is not a screen DC.
bool SetScreenDCClip(HDC dc, const pixman_region32_t* clip);
// The window a DC was tagged with; null for memory DCs, the whole screen and bad handles.
HWND WindowOfDC(HDC dc);
// True for a live screen DC (GetDC, window DCs), false for memory DCs and bad handles.
bool IsScreenDC(HDC dc);
// Frees a screen DC; false when dc is not a live screen DC.
bool ReleaseScreenDC(HDC dc);

// What a DC draws into: the screen's bitmap or the selected bitmap.
Bitmap* TargetOf(const DeviceContext* dc);
// Where a DC may draw, in the target's pixel coordinates: the bitmap's bounds or the clip
// on the screen, cut to box. The caller finishes out with pixman_region32_fini.
void DrawableRegion(const DeviceContext* dc, const pixman_box32_t& box, pixman_region32_t* out);
// Records that pixels of the target changed (the screen presents them later).
void MarkDrawn(const DeviceContext* dc, pixman_region32_t* drawn);

// A box in target coordinates from logical coordinates; int64 so huge sizes cannot overflow.
pixman_box32_t DeviceBox(const DeviceContext* dc, int64_t x, int64_t y, int64_t width, int64_t height);
// Fills the part of box (target coordinates) the DC may draw with a COLORREF colour.
void FillDeviceBox(const DeviceContext* dc, const pixman_box32_t& box, COLORREF color);

}  // namespace platform
