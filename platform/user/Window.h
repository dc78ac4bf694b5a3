// SPDX-License-Identifier: MIT
// The window records of this process and the state the window calls share.
// One thread: nothing here is locked.
#pragma once

#include "backend/Backend.h"
#include "platform/user.h"

#include <pixman.h>

#include <deque>
#include <string>
#include <vector>

namespace platform::user {

using platform::InputEvent;

struct Window {
    HWND handle = nullptr;
    // What the window keeps of its class.
    std::u16string className;
    UINT classStyle = 0;
    HBRUSH brush = nullptr;
    WNDPROC proc = nullptr;

    Window* parent = nullptr;
    std::vector<Window*> children;  // bottom to top

    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};    // window rectangle in the parent's client coordinates (screen for top-level)
    RECT insets{};  // frame thickness on each side, fixed at creation and SetWindowPos
    int clientWidth = 0;  // client size last reported with WM_SIZE
    int clientHeight = 0;
    std::u16string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;

    pixman_region32_t update;  // client coordinates
    bool erase = false;
    bool frameDirty = false;
    bool internalPaint = false;

    bool destroying = false;
    bool destroyNotified = false;  // WM_DESTROY was sent
    bool pressed = false;  // BUTTON: the pen is down on it

    // Something to paint: an update region or an internal paint request.
    bool NeedsPaint() { return internalPaint || pixman_region32_not_empty(&update); }

    Window() { pixman_region32_init(&update); }
    ~Window() { pixman_region32_fini(&update); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    int64_t period;
    int64_t due;
    TIMERPROC proc;
};

struct State {
    std::vector<Window*> topLevels;  // bottom to top
    std::deque<MSG> queue;           // posted messages and routed input, in order
    std::vector<Timer> timers;
    std::vector<Window*> graveyard;  // destroyed records, freed when no window procedure runs
    int callDepth = 0;
    // The filter window of the latest GetMessageW at each call depth: the loops that run,
    // innermost last (entries deeper than callDepth belong to loops that ended).
    std::vector<HWND> loops;
    bool quit = false;
    int quitCode = 0;
    HWND active = nullptr;
    HWND capture = nullptr;  // the window that had the pen-down
    HWND modal = nullptr;    // a message box that holds input back from other windows
    // The display window among the desktop's programs: in front while it has the
    // focus and is not minimised or hidden.
    bool displayFocused = true;
    bool displayMinimised = false;
    // The last pen-down, for double clicks.
    HWND lastDownWindow = nullptr;
    int64_t lastDownTime = 0;
    int lastDownX = 0;
    int lastDownY = 0;
    // Where the pen and a second finger are while down, for moves and gestures.
    int penX = 0;
    int penY = 0;
    bool secondDown = false;
    int secondX = 0;
    int secondY = 0;
};

State& state();

// The live window behind a handle, or null.
Window* Find(HWND handle);
// Screen rectangle of the whole window and of its client area.
RECT WindowScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
// The window and all its ancestors have WS_VISIBLE.
bool IsShown(const Window* w);
Window* TopLevelOf(Window* w);
// w is ancestor itself or one of its descendants.
bool IsWithin(const Window* w, const Window* ancestor);
// The frame a style gives: border and caption.
RECT FrameInsets(DWORD style);
inline constexpr int kCaptionHeight = 18;
inline constexpr int kBorderWidth = 2;

// Calls the window procedure; the record may be gone afterwards (look it up again).
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Frees destroyed records once no window procedure is on the stack.
void CollectGarbage();

// What of the window is on screen, in screen coordinates: clipped by its ancestors,
// with higher windows and (when cutChildren) its visible children cut out.
void VisibleRegion(const Window* w, bool clientOnly, pixman_region32_t* out, bool cutChildren = true);
// The screen area a window and its children take up, as VisibleRegion without cutting
// out the children: what it uncovers when it goes.
inline void CoveredRegion(const Window* w, pixman_region32_t* out) { VisibleRegion(w, false, out, false); }
// Adds the screen area to the update of every shown window under it (uncovered areas).
void InvalidateScreenArea(const pixman_region32_t* area, bool erase);
// Adds the window's own area (and its children's with allChildren) to its update.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool allChildren);

// Activation: WM_ACTIVATE(WA_INACTIVE) to the old window, then `how` to the new one.
void Activate(Window* w, int how);
// After the active window went away: the topmost shown top-level window becomes active.
void ActivateNext(Window* leaving);
// Brings a top-level window to the top of the z-order.
void RaiseTopLevel(Window* w);
// The active window's title to the backend.
void UpdateBackendTitle();
// The display window gained or lost the focus, or was minimised or restored: the active
// window hears it as WA_INACTIVE when the display leaves the front, WA_ACTIVE when it
// comes back.
void DisplayChanged(InputEvent::Type change);
// The display has a new size: the screen, GetSystemMetrics and the windows that filled
// the screen follow it.
void ScreenResized(int width, int height);

// Timers and queued messages of a window that goes away.
void DropTimers(HWND window);
void DropQueued(HWND window);
// The earliest due time of a timer matching the filter; -1 when there is none.
int64_t NextTimerDue(Window* filter);
// Whether proc is the procedure SetTimer gave timer id of the window.
bool IsTimerProc(HWND window, UINT_PTR id, LPARAM proc);
// Takes a due timer matching the filter into msg.
bool TakeDueTimer(Window* filter, MSG* msg);

// Turns a backend input event into queued messages (and activation).
void RouteInput(const InputEvent& event);
// Appends a message to the queue (input and posted messages share it); time is the
// message's time (-1: now).
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int64_t time = -1);
// The single-instance channel's hook for InputEvent::Wake.
void RunWakeHandler();

// The system class procedures.
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills a rectangle (logical coordinates) of a DC with a colour, within its clip.
void FillColor(HDC dc, const RECT& rect, COLORREF color);
// A DC on the window's client area (or whole window), clipped to what is visible and,
// when clientClip is given, to that region (client coordinates).
HDC NewWindowDC(Window* w, bool wholeWindow, const pixman_region32_t* clientClip);

// Colour of a class brush value (a system colour index + 1, maybe flagged); false for none.
bool BrushColor(HBRUSH brush, COLORREF* color);

}  // namespace platform::user
