// SPDX-License-Identifier: MIT
// When the mouse pointer shows over the photos: for a while after the mouse moves, never
// after a touch (a finger needs no pointer), so it keeps out of the picture.
#pragma once

#include <cstdint>

namespace platform {

class PointerHider {
public:
    // Motion this long after the last has not been seen hides the pointer.
    static constexpr int64_t kIdleMs = 2000;
    // Motion this soon after a touch is the display's copy of the touch, not a mouse.
    static constexpr int64_t kTouchEchoMs = 500;

    // The pointer shows from the start until it has been still for kIdleMs.
    explicit PointerHider(int64_t now) : hideAt_(now + kIdleMs) {}

    // The mouse moved at now.
    void Moved(int64_t now) {
        if (lastTouch_ >= 0 && now - lastTouch_ < kTouchEchoMs) return;
        hideAt_ = now + kIdleMs;
    }
    // A finger touched the screen at now.
    void Touched(int64_t now) {
        lastTouch_ = now;
        hideAt_ = -1;
    }
    bool Visible(int64_t now) const { return hideAt_ >= 0 && now < hideAt_; }
    // When the pointer is due to hide; -1 when it is hidden at now already.
    int64_t HideAt(int64_t now) const { return Visible(now) ? hideAt_ : -1; }

private:
    int64_t hideAt_;
    int64_t lastTouch_ = -1;
};

}  // namespace platform
