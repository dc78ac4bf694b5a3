// SPDX-License-Identifier: MIT
// The base of every window object, and the top-level window with its handler slots,
// dispatch and message loop. The object does not own its platform window.
#pragma once

#include "foundation/cObject.h"
#include "platform/windows.h"

class cwWindow : public cObject {
public:
    // Handlers get the window first and return true when they handled the event.
    typedef bool (*EventHandler)(cwWindow* window);
    typedef bool (*KeyHandler)(cwWindow* window, int key);
    typedef bool (*WheelHandler)(cwWindow* window, int steps);
    typedef bool (*SizeHandler)(cwWindow* window, int width, int height);
    typedef bool (*PointHandler)(cwWindow* window, int x, int y);
    // steps of the wheel turned with Ctrl held; x, y: the pointer in client coordinates.
    typedef bool (*PointedWheelHandler)(cwWindow* window, int steps, int x, int y);

    // className names the most derived class in the trace log.
    explicit cwWindow(const char* className = "cwWindow");

    HWND GetHandle() { return Handle; }
    void SetHandle(HWND handle) { Handle = handle; }
    void* GetOwner() { return Owner; }
    void SetOwner(void* owner) { Owner = owner; }

    // The flag the window procedures consult; the platform window's own state is untouched.
    void Enable();
    void Disable();
    bool IsEnabled() { return Enabled; }
    // Sets or clears WS_VISIBLE in the style (no other bit) and mirrors it in Visible.
    void Show();
    void Hide();
    bool IsVisible() { return Visible; }

    // Left and top of the window rectangle, in screen coordinates.
    int GetX();
    int GetY();
    // Width of the window rectangle, height of the client rectangle.
    int GetWidth();
    int GetHeight();
    // A negative x or y keeps the current one; width and height are used as given.
    void Move(int x, int y, int width, int height);

    // Registers a class named name (once; a second registration fails harmlessly) and
    // creates a visible captioned window of the whole screen titled name, bound to this
    // object. Clears handler slots 1 to 7.
    void Create(const char* name);
    // Sends the text (narrow) to the window as its title.
    void SetTitle(const char* text);

    void SetDestroyHandler(EventHandler handler) { DestroyHandler = handler; }
    void SetActivateHandler(EventHandler handler) { ActivateHandler = handler; }
    void SetDeactivateHandler(EventHandler handler) { DeactivateHandler = handler; }
    void SetKeyDownHandler(KeyHandler handler) { KeyDownHandler = handler; }
    void SetMouseWheelHandler(WheelHandler handler) { MouseWheelHandler = handler; }
    void SetControlWheelHandler(PointedWheelHandler handler) { ControlWheelHandler = handler; }
    void SetResizeHandler(SizeHandler handler) { ResizeHandler = handler; }
    void SetClickHandler(PointHandler handler) { ClickHandler = handler; }
    // Non-null handler: (re)starts timer 1 with a period of seconds; null: stops it.
    void SetTimer(EventHandler handler, int seconds);

    // Sets the style to 0 and asks the shell module, loaded for this call only, to show
    // or hide its bars. Without the module or its entry only the style changes.
    void MakeFullScreen(bool showBars);
    // Raises the child, enables and shows it, and redraws this window with its children.
    void AddChild(cwWindow* child);
    // Enables and shows this window, redraws the screen under it, applies the show
    // command and makes it the foreground window.
    void BringToFront(int showCommand);
    // Shows the window, calls the activate handler once, and dispatches this window's
    // messages until the quit message or until the window is gone.
    void Run();

    // The procedure of every class Create registers.
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Handle;
    void* Owner;
    bool Enabled;
    bool Visible;

    EventHandler DestroyHandler;
    EventHandler ActivateHandler;
    EventHandler DeactivateHandler;
    KeyHandler KeyDownHandler;
    WheelHandler MouseWheelHandler;
    SizeHandler ResizeHandler;
    PointHandler ClickHandler;
    EventHandler TimerHandler;
    // The wheel with Ctrl held; when empty, it counts as the plain wheel.
    PointedWheelHandler ControlWheelHandler;
};

// The object bound to a window through its user data; null when none is.
template <typename Window>
Window* BoundObject(HWND hwnd) {
    return reinterpret_cast<Window*>(GetWindowLongW(hwnd, GWL_USERDATA));
}

// Binds object to its window: from here on the window procedure finds it.
template <typename Window>
void BindObject(HWND hwnd, Window* object) {
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

// The handle's number, as the trace log shows it.
inline int HandleNumber(HWND hwnd) { return int(reinterpret_cast<intptr_t>(hwnd)); }

// A pen position of a message's lParam, in client pixels. The halves are signed: the
// window that got the pen-down gets the pen-up, also when the pen left it to the left
// or above.
inline int PenX(LPARAM lParam) { return int16_t(LOWORD(lParam)); }
inline int PenY(LPARAM lParam) { return int16_t(HIWORD(lParam)); }

// value / divisor rounded down (divisor > 0), so a pen beyond the left or top edge lands
// in a negative row or cell: -1 is the one just outside.
inline int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((divisor - 1 - value) / divisor);
}
