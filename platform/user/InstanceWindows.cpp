// SPDX-License-Identifier: MIT
// The single-instance channel as the window system uses it: top-level windows open and
// close the channel for their class, FindWindowW and SetForegroundWindow reach other
// processes, and activation requests from them are served on the loop's thread.
#include "user/InstanceWindows.h"

#include "backend/Backend.h"
#include "instance/InstanceChannel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "user/Windows.h"

#include <cstring>

namespace platform {
namespace {

// Headless processes are tests, each a world of its own: by default they neither answer
// nor look through the channel, so parallel test processes cannot find each other.
int& ChannelSwitch() {
    static int on = -1;  // -1: decided by the backend on first use
    return on;
}

bool ChannelOn() {
    int& on = ChannelSwitch();
    if (on < 0) on = std::strcmp(CurrentBackend().Name(), "headless") != 0;
    return on != 0;
}

// Runs on the loop's thread when the channel's thread woke it.
void ServeActivations() {
    for (InstanceChannel::Request& request : ProcessInstanceChannel().TakeRequests()) {
        HWND window = user::FindLocalTopLevel(request.className.c_str(), nullptr);
        if (!window) continue;
        if (!request.activate) {
            COPYDATASTRUCT copy{request.kind, DWORD(request.data.size()), request.data.data()};
            SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
            continue;
        }
        // A modal loop of another window (the chooser's) reads only that window's input:
        // activating the one asked for would send taps and keys where nobody reads them.
        // That loop's window stays active and in front, and the display comes forward.
        HWND loop = user::RunningLoopWindow();
        user::ActivateLocalWindow(loop ? loop : window);
        CurrentBackend().Raise();
        // What waits for a second start's effect (the end-to-end checks) knows it is over.
        DisplayLog(2, "Brought forward by another start");
    }
}

}  // namespace

void InstanceWindowCreated(const std::u16string& className) {
    if (!ChannelOn()) return;
    user::SetWakeHandler(ServeActivations);
    ProcessInstanceChannel().Listen(className);  // another live owner keeps the class: fine
}

void InstanceWindowDestroyed(const std::u16string& className) {
    if (!ChannelOn()) return;
    ProcessInstanceChannel().StopListening(className);
}

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName) {
    if (!ChannelOn() || windowName || !className || reinterpret_cast<uintptr_t>(className) < 0x10000) return nullptr;
    std::u16string name(className);
    return InstanceChannel::FindRemote(name) ? RemoteWindowHandle(name) : nullptr;
}

bool SendRemoteMessage(HWND hwnd, UINT message, LPARAM lParam, LRESULT& result) {
    std::u16string className;
    if (!RemoteWindowClass(hwnd, className)) return false;
    result = FALSE;
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message != WM_COPYDATA || !copy || copy->cbData > MAX_COPYDATA || (copy->cbData && !copy->lpData)) return true;
    std::string data(static_cast<const char*>(copy->lpData), copy->cbData);
    result = ChannelOn() && InstanceChannel::CopyRemote(className, copy->dwData, data) ? TRUE : FALSE;
    return true;
}

bool ActivateRemoteWindow(HWND hwnd, BOOL& result) {
    std::u16string className;
    if (!RemoteWindowClass(hwnd, className)) return false;
    result = ChannelOn() && InstanceChannel::ActivateRemote(className) ? TRUE : FALSE;
    return true;
}

}  // namespace platform

namespace testing_hooks {

void UseInstanceChannel(bool on) { platform::ChannelSwitch() = on ? 1 : 0; }

}  // namespace testing_hooks
