// SPDX-License-Identifier: MIT
// The X screen's size as RandR changes it (xrandr -s, xrandr -o): SDL does not report
// it, and no window manager resizes a borderless window that is not marked full screen.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace platform {

// Asks the X server for the root window's size changes of window's display, through
// SDL's system events; the root's size now. False on other drivers.
bool WatchRootSize(SDL_Window* window, int& width, int& height);
// True, with the new size, when the event is the root window's size change.
bool RootSizeChanged(const SDL_Event& event, int& width, int& height);

}  // namespace platform
