// SPDX-License-Identifier: MIT
// The system classes STATIC (a line of text) and BUTTON (a push button).
#include "platform/gdi.h"
#include "user/Window.h"

namespace platform::user {
namespace {

// The client area as a rectangle at origin 0,0, the frame that drawing and hit tests use here; a
// client screen rect of (10,40)-(110,70) gives (0,0)-(100,30).
RECT ClientBox(Window* w) {
    RECT c = ClientScreenRect(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

bool Inside(Window* w, LPARAM lParam) {
    // The coordinates are the signed 16-bit halves of lParam, so a release left of or above the
    // control comes out negative and fails. Right and bottom edges are exclusive, so x = 100 on a
    // 100-wide client is outside.
    int x = int16_t(LOWORD(lParam)), y = int16_t(HIWORD(lParam));
    RECT c = ClientBox(w);
    return x >= 0 && y >= 0 && x < c.right && y < c.bottom;
}

void DrawLabel(HDC dc, Window* w, RECT box, UINT align, int colorIndex) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(colorIndex));
    // Length -1 draws up to the terminator; the label is always a single line, centred vertically
    // in box.
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(w->text.c_str()), -1, &box, align | DT_VCENTER | DT_SINGLELINE);
}

// Tells the parent; the control may be gone when this returns.
void Notify(HWND control, WORD code) {
    // The handle is looked up again, and a control without a parent notifies no one. The control
    // id goes in the low word of wParam and the notification code in the high word.
    Window* w = Find(control);
    if (!w || !w->parent) return;
    SendMessageW(w->parent->handle, WM_COMMAND, MAKEWPARAM(WORD(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Runs draw between BeginPaint and EndPaint while the control still exists.
template <typename Draw>
LRESULT PaintControl(HWND window, Draw draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Without a DC nothing is drawn and EndPaint is skipped; with one, EndPaint follows even when
    // Find no longer finds the window.
    if (!dc) return 0;
    if (Window* w = Find(window)) draw(dc, w, ClientBox(w));
    EndPaint(window, &ps);
    return 0;
}

LRESULT SetTextAndRepaint(HWND window, WPARAM wParam, LPARAM lParam) {
    // The default procedure's result is returned; the whole control is invalidated with erase so
    // the next paint shows the new text.
    LRESULT result = DefWindowProcW(window, WM_SETTEXT, wParam, lParam);
    InvalidateRect(window, nullptr, TRUE);
    return result;
}

}  // namespace

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
        // Without SS_NOTIFY the pen goes through to what lies beneath.
        case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_SETTEXT: return SetTextAndRepaint(window, wParam, lParam);
        case WM_PAINT:
            return PaintControl(window, [](HDC dc, Window* w, RECT box) {
                COLORREF back;
                // The background is filled only when the class brush maps to a colour; otherwise
                // the old pixels stay.
                if (BrushColor(w->brush, &back)) FillColor(dc, box, back);
                DWORD type = w->style & SS_TYPEMASK;
                // Only the left, centred and right types and SS_LEFTNOWORDWRAP draw text; any
                // other type paints the background alone.
                if (type <= SS_RIGHT || type == SS_LEFTNOWORDWRAP) {
                    UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                    // When both ellipsis styles are set, the path ellipsis wins.
                    if (w->style & SS_PATHELLIPSIS)
                        align |= DT_PATH_ELLIPSIS;
                    else if (w->style & SS_ENDELLIPSIS)
                        align |= DT_END_ELLIPSIS;
                    DrawLabel(dc, w, box, align, COLOR_WINDOWTEXT);
                }
            });
        case WM_LBUTTONUP:
            if ((w->style & SS_NOTIFY) && Inside(w, lParam)) Notify(window, STN_CLICKED);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
        // Buttons always take the pen, whatever their style.
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETTEXT: return SetTextAndRepaint(window, wParam, lParam);
        case WM_ERASEBKGND: return 1;  // the paint covers the whole button
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A double click counts as a fresh press. No erase is asked for, because WM_ERASEBKGND
            // is answered without erasing.
            w->pressed = true;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // A click needs both a press on this button and a release inside it. The pressed look
            // is cleared and queued for repaint before Notify, because the parent's handler may
            // destroy the button.
            bool clicked = w->pressed && Inside(w, lParam);
            w->pressed = false;
            InvalidateRect(window, nullptr, FALSE);
            if (clicked) Notify(window, BN_CLICKED);
            return 0;
        }
        case WM_PAINT:
            return PaintControl(window, [](HDC dc, Window* w, RECT box) {
                FillColor(dc, box, GetSysColor(COLOR_BTNFACE));
                DrawEdge(dc, &box, w->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
                // Pressed, the text sinks with the face.
                RECT text = box;
                // The label moves one pixel right and one down.
                if (w->pressed) text = RECT{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
                DrawLabel(dc, w, text, DT_CENTER, COLOR_BTNTEXT);
            });
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::user
