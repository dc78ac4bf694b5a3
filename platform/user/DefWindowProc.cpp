// SPDX-License-Identifier: MIT
// Default message handling: text, background, frame and caption, closing.
#include "gdi/DeviceContext.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "user/Window.h"

#include <algorithm>

namespace platform::user {
namespace {

// Classic handheld colours, indexed by COLOR_*.
const COLORREF kSysColors[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};
// Counts the table, 21 entries, which bounds both GetSysColor and BrushColor.
constexpr int kSysColorCount = int(sizeof kSysColors / sizeof kSysColors[0]);

void DrawFrame(Window* w) {
    // DCX_WINDOW puts the origin at the window's top-left corner, not the client's.
    HDC dc = GetDCEx(w->handle, nullptr, DCX_WINDOW);
    if (!dc) return;
    RECT r = WindowScreenRect(w);
    int width = r.right - r.left, height = r.bottom - r.top;
    const RECT& in = w->insets;
    COLORREF border = GetSysColor(COLOR_ACTIVEBORDER);
    // With a 200x150 window and insets left 2, top 20, right 2, bottom 2, the strips are 0-200 x
    // 0-20, 0-200 x 148-150, 0-2 x 20-148 and 198-200 x 20-148.
    FillColor(dc, RECT{0, 0, width, in.top}, border);
    FillColor(dc, RECT{0, height - in.bottom, width, height}, border);
    FillColor(dc, RECT{0, in.top, in.left, height - in.bottom}, border);
    FillColor(dc, RECT{width - in.right, in.top, width, height - in.bottom}, border);
    // The caption band starts below the border and ends at the top inset, painting over the lower
    // part of the top strip. It is drawn only when the top inset is taller than the border.
    if (in.top > kBorderWidth) {
        bool active = state().active == w->handle;
        RECT caption{in.left, kBorderWidth, width - in.right, in.top};
        FillColor(dc, caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The text is kept 4 pixels from the left edge and 2 from the right, on one line centred
        // vertically.
        RECT text{caption.left + 4, caption.top, caption.right - 2, caption.bottom};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(w->text.c_str()), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    ReleaseDC(w->handle, dc);
}

LRESULT HitTestFrame(Window* w, LPARAM lParam) {
    // lParam carries screen coordinates as signed 16-bit values, so points above or left of the
    // origin come out negative.
    int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
    RECT c = ClientScreenRect(w);
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return HTCLIENT;
    RECT r = WindowScreenRect(w);
    // Only y is tested, so the side borders beside the caption band also count as caption. Any
    // other point returns HTBORDER, never HTNOWHERE.
    if (y >= r.top + kBorderWidth && y < c.top && (w->style & WS_CAPTION) == WS_CAPTION) return HTCAPTION;
    return HTBORDER;
}

}  // namespace

bool BrushColor(HBRUSH brush, COLORREF* color) {
    // Masks off the flag without requiring it; the rest is index + 1. Zero and values past the
    // table are rejected. For example, COLOR_BTNFACE + 1 = 16 selects kSysColors[15].
    uintptr_t value = reinterpret_cast<uintptr_t>(brush) & ~uintptr_t(SYS_COLOR_INDEX_FLAG);
    if (value == 0 || value > uintptr_t(kSysColorCount)) return false;
    *color = kSysColors[value - 1];
    return true;
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
    DeviceContext* d = LookupDC(dc);
    // Unknown DCs and empty or inverted rectangles are ignored.
    if (!d || r.right <= r.left || r.bottom <= r.top) return;
    FillDeviceBox(d, DeviceBox(d, r.left, r.top, r.right - r.left, r.bottom - r.top), color);
}

}  // namespace platform::user

using namespace platform::user;

COLORREF GetSysColor(int index) {
    // Accepts the index with or without the flag. Out-of-range indexes give 0, which is black.
    index &= ~SYS_COLOR_INDEX_FLAG;
    return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
        case WM_SETTEXT: {
            auto text = reinterpret_cast<LPCWSTR>(lParam);
            // A null lParam gives an empty title. A captioned frame is marked dirty for its next
            // frame paint, and the display title follows when this window is active.
            w->text = text ? text : u"";
            if ((w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
            if (state().active == window) UpdateBackendTitle();
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<LPWSTR>(lParam);
            if (!out || wParam == 0) return 0;
            // wParam is the buffer size in characters including the terminator. Text "Hello" with
            // wParam 4 copies "Hel", terminates it and returns 3.
            size_t n = std::min<size_t>(w->text.size(), wParam - 1);
            std::copy_n(w->text.data(), n, out);
            out[n] = 0;
            return LRESULT(n);
        }
        // The length excludes the terminator.
        case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(window, &ps)) EndPaint(window, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            COLORREF color;
            // Without a system-colour brush nothing is erased, and returning 0 reports that.
            if (!BrushColor(w->brush, &color)) return 0;
            RECT c = ClientScreenRect(w);
            // wParam is the DC, and the rectangle is the client area measured from its own origin.
            FillColor(reinterpret_cast<HDC>(wParam), RECT{0, 0, c.right - c.left, c.bottom - c.top}, color);
            return 1;
        }
        case WM_NCPAINT:
            // A frameless window, with all four insets zero, draws nothing.
            if (w->insets.left || w->insets.top || w->insets.right || w->insets.bottom) DrawFrame(w);
            return 0;
        case WM_NCHITTEST: return HitTestFrame(w, lParam);
    }
    return 0;
}
