// SPDX-License-Identifier: MIT
#include "backend/Backend.h"
#include "gdi/Screen.h"
#include "platform/kernel.h"

void Sleep(DWORD milliseconds) {
    // Every frame of an animation paced by Sleep reaches the display.
    platform::PresentScreen();
    platform::CurrentBackend().Sleep(milliseconds);
}

DWORD GetTickCount() { return static_cast<DWORD>(platform::CurrentBackend().Now()); }
