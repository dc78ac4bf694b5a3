// SPDX-License-Identifier: MIT
// What the keys and the wheel do: tables, which the help text lists too.
#pragma once

#include "toolkit/cwWindow.h"

#include <span>

// The keys of the key table; any other key is handled by doing nothing.
bool WindowKeyDown(cwWindow* window, int key);
// The wheel towards the user shows the next photo, away from the user the previous one.
bool WindowWheel(cwWindow* window, int steps);

struct KeyBinding {
    int key;              // virtual-key code
    const char* name;     // as the help text names the key
    bool (*action)(int);  // a navigation (taking the effect) or an action
    int effect;
    const char* meaning;  // what the help says it does; keys that mean the same share a line
};

// The keys in the order the help text lists them; a key not here does nothing.
std::span<const KeyBinding> KeyBindings();
// The key does something (moves, zooms, or ends the program).
bool KeyActs(int key);
// What the key does to the photo on screen, seen fitted.
enum class KeyOutcome { Nothing, Move, End, Other };
KeyOutcome KeyDoes(int key);

struct WheelBinding {
    int direction;  // the sign of the wheel's steps: 1 away from the user, -1 towards
    const char* name;
    bool (*action)(int);
    int effect;
    const char* meaning;
};

std::span<const WheelBinding> WheelBindings();
