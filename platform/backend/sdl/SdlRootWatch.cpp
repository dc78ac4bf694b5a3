// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlRootWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

::Window g_root = 0;

}  // namespace

bool WatchRootSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    g_root = DefaultRootWindow(display);
    // Added to what SDL selected on the root window already.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, g_root, &attributes)) return false;
    XSelectInput(display, g_root, attributes.your_event_mask | StructureNotifyMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool RootSizeChanged(const SDL_Event& event, int& width, int& height) {
    if (event.type != SDL_SYSWMEVENT || !g_root || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ConfigureNotify || x.xconfigure.window != g_root) return false;
    width = x.xconfigure.width;
    height = x.xconfigure.height;
    return true;
}

}  // namespace platform
