// SPDX-License-Identifier: MIT
// The single-instance channel as the window system uses it.
#pragma once

#include "platform/types.h"

#include <string>

namespace platform {

// The window system's side. A top-level window of className appeared or went: the
// process answers for the class while it has one.
void InstanceWindowCreated(const std::u16string& className);
void InstanceWindowDestroyed(const std::u16string& className);
// FindWindowW's look into other processes: a handle standing for their window of
// className, or null (also when a title is asked for: the channel knows classes only).
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);
// SendMessageW on a remote handle: true when hwnd is one, with the result (FALSE for any
// message but a WM_COPYDATA that fits).
bool SendRemoteMessage(HWND hwnd, UINT message, LPARAM lParam, LRESULT& result);
// SetForegroundWindow on a remote handle: true when hwnd is one, with the result.
bool ActivateRemoteWindow(HWND hwnd, BOOL& result);

}  // namespace platform
