#include "gdi/DeviceContext.h"
#include "gdi/Screen.h"
#include "platform/kernel.h"
#include "platform/user.h"

using namespace platform;

// FIXME: window DCs come with the window system; until then only the screen's.
HDC GetDC(HWND window) {
    if (window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return CreateScreenDC(0, 0, nullptr, nullptr);
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags) { return GetDC(window); }

int ReleaseDC(HWND window, HDC dc) { return ReleaseScreenDC(dc) ? 1 : 0; }

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return Screen::Get().Width();
    case SM_CYSCREEN: return Screen::Get().Height();
    default: return 0;
    }
}
