// SPDX-License-Identifier: MIT
// Input from the backend becomes queued messages: the pen to the window under it (and
// back to the same window on pen-up), keys and the wheel to the active window.
#include "user/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::user {
namespace {

// Two pen-downs this close in time and space on a CS_DBLCLKS window make a double click.
constexpr int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 8;

bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

std::vector<HWND> TopToBottom(const std::vector<Window*>& windows) {
    std::vector<HWND> out;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) out.push_back((*it)->handle);
    return out;
}

// The deepest window under the point that does not let the pen through (WM_NCHITTEST).
HWND HitWithin(HWND handle, int x, int y) {
    Window* w = Find(handle);
    if (!w) return nullptr;
    if (Contains(ClientScreenRect(w), x, y)) {
        for (HWND child : TopToBottom(w->children)) {
            Window* c = Find(child);
            if (!c || !(c->style & WS_VISIBLE) || c->destroying || !Contains(WindowScreenRect(c), x, y)) continue;
            if (HWND hit = HitWithin(child, x, y)) return hit;
        }
    }
    if (!(w = Find(handle))) return nullptr;
    LRESULT code = CallProc(w, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (code == HTTRANSPARENT || !Find(handle)) return nullptr;
    return handle;
}

HWND HitTest(int x, int y) {
    for (HWND top : TopToBottom(state().topLevels)) {
        Window* w = Find(top);
        if (!w || !IsShown(w) || !Contains(WindowScreenRect(w), x, y)) continue;
        if (HWND hit = HitWithin(top, x, y)) return hit;
    }
    return nullptr;
}

// Client coordinates packed as 16-bit values (negative ones wrap, as on the device).
LPARAM ClientPoint(Window* w, int x, int y) {
    RECT c = ClientScreenRect(w);
    return MAKELPARAM(WORD(int16_t(x - c.left)), WORD(int16_t(y - c.top)));
}

void PenDown(int x, int y, int64_t time) {
    State& s = state();
    HWND target = HitTest(x, y);
    Window* w = Find(target);
    if (!w) return;
    if (Window* modal = Find(s.modal); modal && !IsWithin(w, modal)) return;
    Window* top = TopLevelOf(w);
    if (s.active != top->handle) {
        RaiseTopLevel(top);
        Activate(top, WA_CLICKACTIVE);
        if (!(w = Find(target))) return;
    }
    // Judged by when the pen touched: taps that waited behind a busy thread are as far
    // apart as the user made them.
    bool dbl = (w->classStyle & CS_DBLCLKS) && s.lastDownWindow == target && time - s.lastDownTime <= kDoubleClickMs &&
               std::abs(x - s.lastDownX) <= kDoubleClickDistance && std::abs(y - s.lastDownY) <= kDoubleClickDistance;
    s.lastDownWindow = dbl ? nullptr : target;  // a third tap starts over
    s.lastDownTime = time;
    s.lastDownX = x;
    s.lastDownY = y;
    s.capture = target;
    s.penX = x;
    s.penY = y;
    s.secondDown = false;
    PostInput(target, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 1, ClientPoint(w, x, y), time);
}

// The pen's window, while it has one that takes input now.
Window* PenWindow() {
    State& s = state();
    Window* w = Find(s.capture);
    if (!w) return nullptr;
    if (Window* modal = Find(s.modal); modal && !IsWithin(w, modal)) return nullptr;
    return w;
}

// Both fingers as one gesture message: their distance and their midpoint.
void PostGesture(WORD id, int64_t time) {
    State& s = state();
    Window* w = PenWindow();
    if (!w) return;
    double distance = std::hypot(double(s.secondX - s.penX), double(s.secondY - s.penY));
    WORD packed = WORD(std::min(distance + 0.5, 65535.0));
    PostInput(w->handle, WM_GESTURE, MAKEWPARAM(id, packed),
              ClientPoint(w, (s.penX + s.secondX) / 2, (s.penY + s.secondY) / 2), time);
}

void EndGesture(int64_t time) {
    State& s = state();
    if (!s.secondDown) return;
    PostGesture(GID_END, time);
    s.secondDown = false;
}

void PenUp(int x, int y, int64_t time) {
    State& s = state();
    EndGesture(time);
    HWND target = s.capture;
    s.capture = nullptr;
    if (!Find(target)) target = HitTest(x, y);
    Window* w = Find(target);
    if (!w) return;
    if (Window* modal = Find(s.modal); modal && !IsWithin(w, modal)) return;  // its pen-down was held back too
    PostInput(target, WM_LBUTTONUP, 0, ClientPoint(w, x, y), time);
}

void PenMove(int x, int y, int64_t time) {
    State& s = state();
    Window* w = PenWindow();
    if (!w || (x == s.penX && y == s.penY)) return;
    s.penX = x;
    s.penY = y;
    if (s.secondDown)
        PostGesture(GID_ZOOM, time);
    else
        PostInput(w->handle, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(w, x, y), time);
}

// A second finger counts only while the pen is down on a window.
void Second(InputEvent::Type type, int x, int y, int64_t time) {
    State& s = state();
    if (type == InputEvent::SecondUp) return EndGesture(time);
    if (!PenWindow() || (type == InputEvent::SecondMove && !s.secondDown)) return;
    bool begins = !s.secondDown;
    s.secondDown = true;
    s.secondX = x;
    s.secondY = y;
    PostGesture(begins ? GID_BEGIN : GID_ZOOM, time);
}

}  // namespace

// Keys and the wheel go to the active window, or to a running message box.
static HWND KeyTarget() {
    State& s = state();
    return Find(s.modal) ? s.modal : Find(s.active) ? s.active : nullptr;
}

void RouteInput(const InputEvent& event) {
    State& s = state();
    int64_t time = event.time >= 0 ? event.time : CurrentBackend().Now();
    switch (event.type) {
        case InputEvent::PenDown: PenDown(event.x, event.y, time); break;
        case InputEvent::PenUp: PenUp(event.x, event.y, time); break;
        case InputEvent::PenMove: PenMove(event.x, event.y, time); break;
        case InputEvent::SecondDown:
        case InputEvent::SecondMove:
        case InputEvent::SecondUp: Second(event.type, event.x, event.y, time); break;
        case InputEvent::Key:
            if (HWND target = KeyTarget()) PostInput(target, WM_KEYDOWN, WPARAM(event.key), 1, time);
            break;
        case InputEvent::Wheel:
            if (HWND target = KeyTarget()) {
                int delta = std::clamp(event.delta, -32768, 32767);
                PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(event.keys), WORD(int16_t(delta))),
                          MAKELPARAM(event.x, event.y),
                          time);
            }
            break;
        case InputEvent::Close:
            for (HWND top : TopToBottom(s.topLevels))
                if (Window* w = Find(top)) CallProc(w, WM_CLOSE, 0, 0);
            break;
        case InputEvent::Wake: RunWakeHandler(); break;
        case InputEvent::FocusIn:
        case InputEvent::FocusOut:
        case InputEvent::Minimised:
        case InputEvent::Restored: DisplayChanged(event.type); break;
        case InputEvent::Resized: ScreenResized(event.x, event.y); break;
    }
}

}  // namespace platform::user
