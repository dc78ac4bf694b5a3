// SPDX-License-Identifier: MIT
// The 45 transition effects that bring a rendered picture onto a window.
#pragma once

#include "platform/windows.h"

// Effects by name where the caller means one: the plain copy, and the pushes that move
// through a list (the new picture comes in from the opposite side).
constexpr int kPlainCopy = 0;
constexpr int kPushLeft = 39;   // the old picture leaves to the left
constexpr int kPushRight = 40;  // to the right
constexpr int kPushUp = 41;     // upwards
constexpr int kPushDown = 42;   // downwards

// One step of an effect: a copy to the target, or the pause that ends a frame.
struct TransitionStep {
    enum Kind { Copy, Pause };
    Kind kind;
    int x, y, width, height;  // Copy: the target rectangle
    int xSource, ySource;     // Copy: where it comes from
    bool fromBackBuffer;      // Copy: from the old screen contents instead of the picture
    int delay;                // Pause: milliseconds
};

// Receives the steps in order; returning false stops the effect.
typedef bool (*TransitionSink)(void* context, const TransitionStep& step);

// Sends every step of effect (taken modulo 45; 0 or any other number outside 1..44,
// or an area under 50 pixels either way, is the plain copy) for a width x height
// area, ending with the full copy of the picture. False when the sink stopped it.
bool PlanTransition(int width, int height, int effect, TransitionSink sink, void* context);

// Asked before the effect starts and before each pause; true when something waits that
// the effect gives way to.
typedef bool (*TransitionGiveWay)(void* context);

// Plays the effect from picture onto target with BitBlt copies and Sleep pauses.
// 0 when every copy succeeded; otherwise the effect stops at the failed copy and
// the platform's error code is returned. When giveWay says so, the effect jumps to its
// final frame (the whole picture), shows it and returns.
int PlayTransition(HDC target, HDC picture, int width, int height, int effect,
                   TransitionGiveWay giveWay = nullptr, void* context = nullptr);
