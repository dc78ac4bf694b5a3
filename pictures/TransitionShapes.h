// SPDX-License-Identifier: MIT
// The effects' loop shapes and their table; used by Transitions.cpp.
#pragma once

#include "pictures/Transitions.h"

// Turns copies and pauses into steps for a sink; after the sink refuses one,
// every later step is dropped.
class StepWriter {
public:
    StepWriter(int width, int height, TransitionSink sink, void* context)
        : W(width), H(height), sink_(sink), context_(context) {}

    void Copy(int x, int y, int width, int height, int xSource, int ySource, bool fromBackBuffer = false) {
        if (!ok_) return;
        TransitionStep step{TransitionStep::Copy, x, y, width, height, xSource, ySource, fromBackBuffer, 0};
        ok_ = sink_(context_, step);
    }
    void CopySame(int x, int y, int width, int height) { Copy(x, y, width, height, x, y); }
    void Pause(int delay) {
        if (!ok_) return;
        TransitionStep step{TransitionStep::Pause, 0, 0, 0, 0, 0, 0, false, delay};
        ok_ = sink_(context_, step);
    }
    bool Ok() const { return ok_; }

    const int W, H;

private:
    TransitionSink sink_;
    void* context_;
    bool ok_ = true;
};

// Writes the frames of effect e (1 to 44; anything else writes none).
void PlayEffectShape(int e, StepWriter& out);
