// SPDX-License-Identifier: MIT
#include "gdi/DeviceContext.h"

#include "platform/kernel.h"

#include <initializer_list>

using namespace platform;

namespace {

// The classic 3-D frame colours.
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kLight = RGB(224, 224, 224);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDarkShadow = RGB(64, 64, 64);

struct Border {
    UINT flag;
    bool outer;
    COLORREF topLeft, bottomRight;
};

// Outer borders first, then the inner ones one pixel further in.
const Border kBorders[] = {
    {BDR_RAISEDOUTER, true, kLight, kDarkShadow},
    {BDR_SUNKENOUTER, true, kShadow, kHighlight},
    {BDR_RAISEDINNER, false, kHighlight, kShadow},
    {BDR_SUNKENINNER, false, kDarkShadow, kLight},
};

void Line(const DeviceContext* dc, int64_t x, int64_t y, int64_t w, int64_t h, COLORREF color) {
    FillDeviceBox(dc, DeviceBox(dc, x, y, w, h), color);
}

}  // namespace

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int64_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    for (bool outer : {true, false}) {
        bool drawn = false;
        for (const Border& border : kBorders) {
            if (border.outer != outer || !(edge & border.flag)) continue;
            drawn = true;
            // Top and left stop short of the far corners; bottom and right run the full length.
            if (flags & BF_TOP) Line(dc, l, t, r - l - 1, 1, border.topLeft);
            if (flags & BF_LEFT) Line(dc, l, t, 1, b - t - 1, border.topLeft);
            if (flags & BF_BOTTOM) Line(dc, l, b - 1, r - l, 1, border.bottomRight);
            if (flags & BF_RIGHT) Line(dc, r - 1, t, 1, b - t, border.bottomRight);
            break;
        }
        if (!drawn) continue;  // a lone inner border sits at the rectangle's edge
        if (flags & BF_LEFT) ++l;
        if (flags & BF_TOP) ++t;
        if (flags & BF_RIGHT) --r;
        if (flags & BF_BOTTOM) --b;
    }
    return TRUE;
}
