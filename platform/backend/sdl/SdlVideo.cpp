// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlVideo.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

// SDL's drivers that draw into memory only (evdev: the dummy display with console input).
bool ShowsNothing(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

// The real drivers of this SDL, in SDL's order, as a driver list ("x11,wayland,KMSDRM").
std::string RealDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || ShowsNothing(name)) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

}  // namespace

bool StartSdlVideo(std::string& whyNot) {
    // Left alone, SDL falls back to its offscreen driver and blames that one; asked for
    // the real drivers only, it reports those it tried. SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, RealDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || ShowsNothing(driver)) {
        whyNot = std::string("SDL: its ") + (driver ? driver : "unknown") + " video driver shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace platform
