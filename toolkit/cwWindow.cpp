// SPDX-License-Identifier: MIT
#include "toolkit/cwWindow.h"

// Enabled and Visible start true and every handler slot starts empty; Handle stays null until
// SetHandle or Create.
cwWindow::cwWindow(const char* className)
    : cObject(className),
      Handle(nullptr),
      Owner(nullptr),
      Enabled(true),
      Visible(true),
      DestroyHandler(nullptr),
      ActivateHandler(nullptr),
      DeactivateHandler(nullptr),
      KeyDownHandler(nullptr),
      MouseWheelHandler(nullptr),
      ResizeHandler(nullptr),
      ClickHandler(nullptr),
      TimerHandler(nullptr),
      ControlWheelHandler(nullptr) {}

void cwWindow::Enable() {
    Log(LOG_TRACE, "Enabled");
    Enabled = true;
}

void cwWindow::Disable() {
    Log(LOG_TRACE, "Disabled");
    Enabled = false;
}

void cwWindow::Show() {
    Log(LOG_TRACE, "Show");
    // Changing the style bit does not repaint by itself; UpdateWindow then paints any region that
    // is already waiting.
    SetWindowLongW(Handle, GWL_STYLE, GetWindowLongW(Handle, GWL_STYLE) | WS_VISIBLE);
    UpdateWindow(Handle);
    Visible = true;
}

void cwWindow::Hide() {
    Log(LOG_TRACE, "Hide");
    SetWindowLongW(Handle, GWL_STYLE, GetWindowLongW(Handle, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
    UpdateWindow(Handle);
    Visible = false;
}

int cwWindow::GetX() {
    RECT r{};
    GetWindowRect(Handle, &r);
    return r.left;
}

int cwWindow::GetY() {
    RECT r{};
    GetWindowRect(Handle, &r);
    return r.top;
}

// The width includes any border of the window rectangle, while GetHeight uses the client
// rectangle; for a control without borders the two agree.
int cwWindow::GetWidth() {
    RECT r{};
    GetWindowRect(Handle, &r);
    return r.right - r.left;
}

int cwWindow::GetHeight() {
    RECT r{};
    GetClientRect(Handle, &r);
    return r.bottom - r.top;
}

void cwWindow::Move(int x, int y, int width, int height) {
    Log(LOG_TRACE, "Move %d,%d,%d,%d", x, y, width, height);
    // Only a negative coordinate is replaced: Move(-1, 20, 100, 50) keeps the current x and sets y
    // to 20.
    if (x < 0) x = GetX();
    if (y < 0) y = GetY();
    SetWindowPos(Handle, nullptr, x, y, width, height, SWP_NOZORDER);
}
