// SPDX-License-Identifier: MIT
// The display takes a new size (the device turned, a mode change, a resized window):
// the screen follows, and windows that covered the whole screen are sized to the new
// one, each hearing WM_SIZE as on a device whose screen turns. The one place the screen's
// size changes: the backends report the display's size as an event that ends here.
#include "gdi/Screen.h"
#include "platform/testing.h"
#include "user/Window.h"

#include <vector>

namespace platform::user {

void ScreenResized(int width, int height) {
    Screen& screen = Screen::Get();
    int oldWidth = screen.Width(), oldHeight = screen.Height();
    if (width <= 0 || height <= 0 || (width == oldWidth && height == oldHeight)) return;
    // Which windows filled the screen is judged before anything moves: a handler of one
    // may move another.
    std::vector<HWND> filling;
    for (Window* w : state().topLevels) {
        RECT r = WindowScreenRect(w);
        if (r.left <= 0 && r.top <= 0 && r.right >= oldWidth && r.bottom >= oldHeight) filling.push_back(w->handle);
    }
    if (!screen.Resize(width, height)) return;
    for (HWND handle : filling)
        SetWindowPos(handle, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    pixman_region32_t all;
    pixman_region32_init_rect(&all, 0, 0, unsigned(width), unsigned(height));
    InvalidateScreenArea(&all, true);
    pixman_region32_fini(&all);
}

}  // namespace platform::user

namespace testing_hooks {

void PushDisplaySize(int width, int height) {
    platform::InputEvent event{platform::InputEvent::Resized};
    event.x = width;
    event.y = height;
    platform::CurrentBackend().Push(event);
}

}  // namespace testing_hooks
