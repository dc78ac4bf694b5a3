// SPDX-License-Identifier: MIT
// The emulated screen: one 32-bit x8r8g8b8 surface of the display's size. Drawing
// records what changed; presenting hands the changed rectangles to the backend.
#pragma once

#include "backend/Backend.h"
#include "gdi/Bitmap.h"

#include <pixman.h>

namespace platform {

class Screen {
public:
    // Opens the backend's display on first use.
    static Screen& Get();
    // The screen when it was opened already, else null (nothing to present).
    static Screen* IfOpen();

    Bitmap& Pixels() { return *bitmap_; }
    int Width() const { return bitmap_->width; }
    int Height() const { return bitmap_->height; }

    // Adds a changed area (screen coordinates).
    void AddDamage(const pixman_region32_t* region);
    // Shows what changed since the last present; a no-op when nothing did.
    void Present();
    // How many presents carried changes.
    int PresentCount() const { return presents_; }
    // What the last present that carried changes showed.
    const pixman_region32_t& LastPresented() const { return lastPresented_; }

    // Takes the display's new size (only user::ScreenResized calls it: windows follow):
    // new pixels, all black and all to be shown. False (the screen unchanged) when the
    // backend or the memory refused.
    bool Resize(int width, int height);
    // The size the display had when it was opened.
    int OpenedWidth() const { return openedWidth_; }
    int OpenedHeight() const { return openedHeight_; }

    // Moves the pixels out of memory the backend offered into the layer's own (see
    // DetachScreenPixels); the screen's place afterwards.
    ScreenSurface Detach();

private:
    Screen();
    Bitmap* bitmap_ = nullptr;
    pixman_region32_t damage_;
    pixman_region32_t lastPresented_;
    int presents_ = 0;
    int openedWidth_ = 0;
    int openedHeight_ = 0;
};

// Presents the screen's changes if the screen is open (Sleep, the message loop).
void PresentScreen();

}  // namespace platform
