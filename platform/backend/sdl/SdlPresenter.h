// SPDX-License-Identifier: MIT
// How the emulated screen reaches an SDL window. Drivers differ: X11 gives a window
// surface in memory (the cheapest path for partial updates); Wayland and the console
// (KMSDRM) give none, and take frames through a renderer's streaming texture. The
// path is chosen once, when the window opens.
#pragma once

#include "backend/Backend.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class SdlPresenter {
public:
    virtual ~SdlPresenter() = default;
    // The screen for a window of surface.width x surface.height pixels; may offer the
    // memory the screen is drawn in (pixels left null: the layer keeps its own).
    virtual bool Open(ScreenSurface& surface) = 0;
    // Shows the changed rectangles; false when the frame did not reach the display
    // (SDL_GetError says why).
    virtual bool Present(const ScreenSurface& screen, const ScreenRect* rects, int count) = 0;
    // The path, for the trace log: "window surface", "streaming texture (opengl)".
    virtual std::string Name() const = 0;
};

// The window surface when the driver gives one, else a streaming texture on an
// accelerated renderer, else on the software one. Null, with the reason in whyNot,
// when none works. kind: "surface" or "texture" asks for that path only (benchmarks).
std::unique_ptr<SdlPresenter> ChoosePresenter(SDL_Window* window, std::string& whyNot, const char* kind = nullptr);

}  // namespace platform
