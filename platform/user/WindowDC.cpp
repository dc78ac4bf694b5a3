// SPDX-License-Identifier: MIT
// Device contexts of the screen and of windows: a window's DC draws on the screen with
// its origin at the window's client corner (or window corner with DCX_WINDOW), clipped to
// what of the window is visible.
#include "gdi/DeviceContext.h"
#include "gdi/Screen.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "user/Window.h"

using namespace platform;

HDC GetDC(HWND window) { return GetDCEx(window, nullptr, 0); }

HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
    if (!window) return CreateScreenDC(0, 0, nullptr, nullptr);
    user::Window* w = user::Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return user::NewWindowDC(w, (flags & DCX_WINDOW) != 0, nullptr);
}

int ReleaseDC(HWND window, HDC dc) { return ReleaseScreenDC(dc) ? 1 : 0; }

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return Screen::Get().Width();
    case SM_CYSCREEN: return Screen::Get().Height();
    default: return 0;
    }
}
