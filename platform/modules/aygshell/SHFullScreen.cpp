// SPDX-License-Identifier: MIT
// The shell's full-screen switch. This platform has no task bar, input-panel button or
// start icon to hide; the request is recorded so that it can be checked.
#include "platform/windows.h"
#include "user/Shell.h"

extern "C" __attribute__((visibility("default"))) BOOL SHFullScreen(HWND window, DWORD flags) {
    platform::user::RecordFullScreen(window, flags);
    return TRUE;
}
