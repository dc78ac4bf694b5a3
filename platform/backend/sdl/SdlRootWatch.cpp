// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlRootWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

::Window g_root = 0;
// The window that RootSizeEvent resizes; it stays null until FollowRootSize succeeds, so every
// event before then is ignored.
SDL_Window* g_follower = nullptr;

}  // namespace

bool FollowRootSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Only the X11 driver exposes the root window; on any other driver nothing is followed.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A window that does not already cover the screen, such as 800x600 on 1920x1080, is left
    // alone, with nothing selected.
    if (attributes.width != width || attributes.height != height) return false;
    // Added to what SDL selected on the root window already.
    XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
    // The root's ConfigureNotify reaches the program only as SDL_SYSWMEVENT, which SDL drops
    // unless enabled.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    g_root = root;
    g_follower = window;
    return true;
}

void RootSizeEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !g_follower || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ConfigureNotify || x.xconfigure.window != g_root) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(g_follower, &width, &height);
    // A configure event that keeps the current size (a restack, say) changes nothing.
    if (x.xconfigure.width == width && x.xconfigure.height == height) return;
    // Moved to the origin first so the resized window covers the screen from its corner.
    SDL_SetWindowPosition(g_follower, 0, 0);
    SDL_SetWindowSize(g_follower, x.xconfigure.width, x.xconfigure.height);
}

}  // namespace platform
