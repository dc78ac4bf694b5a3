// SPDX-License-Identifier: MIT
// Internal entry points of the window system for other parts of the platform layer
// (the single-instance channel, the program entry).
#pragma once

#include "platform/user.h"

namespace platform::user {

// The topmost top-level window of this process with that class (compared without case)
// and, when windowName is not null, that exact title; null when there is none.
HWND FindLocalTopLevel(LPCWSTR className, LPCWSTR windowName);
// Raises a window of this process (its top-level window) and activates it, as
// SetForegroundWindow does; FALSE for a handle that is not a live window.
BOOL ActivateLocalWindow(HWND window);
// The top-level window whose filtered GetMessageW loop runs innermost (a modal loop
// such as a chooser's, which reads only that window's messages); null when the
// innermost loop reads every window's.
HWND RunningLoopWindow();
// Called from the message loop when the backend delivers InputEvent::Wake; null: none.
void SetWakeHandler(void (*handler)());

}  // namespace platform::user
