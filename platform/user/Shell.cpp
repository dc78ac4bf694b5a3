// SPDX-License-Identifier: MIT
#include "user/Shell.h"

#include "platform/testing.h"

namespace platform::user {
namespace {

// One recorded request; made stays false until RecordFullScreen first runs, so until then window
// and flags read as null and 0.
struct Request {
    bool made = false;
    HWND window = nullptr;
    DWORD flags = 0;
};

Request& last() {
    static Request request;
    return request;
}

}  // namespace

// Each call replaces the whole record, so only the latest request is kept.
void RecordFullScreen(HWND window, DWORD flags) { last() = Request{true, window, flags}; }

}  // namespace platform::user

namespace testing_hooks {

// Either out pointer may be null to skip it.
bool LastFullScreenRequest(HWND* window, DWORD* flags) {
    const auto& r = platform::user::last();
    if (window) *window = r.window;
    if (flags) *flags = r.flags;
    return r.made;
}

}  // namespace testing_hooks
