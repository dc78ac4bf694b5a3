// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlVideo.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// SDL's drivers that draw into memory only (evdev: the dummy display with console input).
bool ShowsNothing(const char* driver) {
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, name) == 0) return true;
    return false;
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The Wayland library finds a compositor's socket through XDG_RUNTIME_DIR unless
// WAYLAND_DISPLAY is a path; without either it only prints a complaint nobody can act on.
bool WaylandReachable() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket && socket[0] == '/') return true;
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    return folder && folder[0] == '/' && stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// The real drivers of this SDL, in SDL's order, as a driver list ("x11,wayland,KMSDRM").
std::string RealDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || ShowsNothing(name)) continue;
        if (std::strcmp(name, "wayland") == 0 && !WaylandReachable()) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

// Why the console's display device cannot serve, or empty when it could be opened.
std::string ConsoleDeviceTrouble() {
    const char* const devices[] = {"/dev/dri/card0", "/dev/dri/card1"};
    int error = ENOENT;
    for (const char* device : devices) {
        int fd = open(device, O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return "";
        }
        if (errno != ENOENT || error == ENOENT) error = errno;
    }
    std::string why = std::string("the console's display device /dev/dri/card0 could not be opened: ") +
                      std::strerror(error);
    if (error == EACCES || error == EPERM) why += " (is the user in the video group?)";
    return why;
}

}  // namespace

bool StartSdlVideo(std::string& whyNot) {
    // Left alone, SDL falls back to its offscreen driver and blames that one; asked for
    // the real drivers only, it reports those it tried. SDL_VIDEODRIVER still wins.
    std::string drivers = RealDrivers();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // The program takes keys, never text: Xlib's input method need not parse the
    // locale's compose table (some 20 ms of the start-up). Only for X11: the Wayland
    // driver's keyboard library reports an empty table as an error. A user's own table stands.
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    std::string first = forced && *forced ? forced : drivers.substr(0, drivers.find(','));
    bool composeSet = false;
    if (first.rfind("x11", 0) == 0 && Set("DISPLAY") && !Set("XCOMPOSEFILE")) {
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        composeSet = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (composeSet && (!driver || std::strcmp(driver, "x11") != 0)) unsetenv("XCOMPOSEFILE");
    if (!driver || ShowsNothing(driver)) {
        whyNot = std::string("SDL: its ") + (driver ? driver : "unknown") + " video driver shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

std::string NoDisplayAdvice() {
    if (Set("WAYLAND_DISPLAY") && !WaylandReachable())
        return "WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which is not set to a folder; set it, or "
               "GLIMMERDECK_BACKEND=headless for tests";
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY"))
        return "check that DISPLAY or WAYLAND_DISPLAY names a running display, or set "
               "GLIMMERDECK_BACKEND=headless for tests";
    // No desktop session: a photo frame's console, or a login without any display.
    std::string trouble = ConsoleDeviceTrouble();
    if (trouble.empty())
        return "the console's display device opens, but SDL could not use it (is a compositor holding it?); "
               "or set DISPLAY or WAYLAND_DISPLAY, or GLIMMERDECK_BACKEND=headless for tests";
    return trouble + "; set DISPLAY or WAYLAND_DISPLAY for a desktop, or GLIMMERDECK_BACKEND=headless for tests";
}

}  // namespace platform
