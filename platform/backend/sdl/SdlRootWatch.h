// SPDX-License-Identifier: MIT
// The X screen's size as RandR changes it (xrandr -s, xrandr -o): SDL does not report
// it, and no window manager resizes a borderless window that is not marked full screen.
// The window is made to follow the X screen; the window's own size change is then the one
// report of a new display size (SdlBackend's window events).
#pragma once

union SDL_Event;
struct SDL_Window;

namespace platform {

// Follows the X screen's size with window when window covers it now; false (nothing
// followed) on other drivers or for a window of another size.
bool FollowRootSize(SDL_Window* window);
// Sizes the followed window to the X screen's new size when event is its change.
void RootSizeEvent(const SDL_Event& event);

}  // namespace platform
