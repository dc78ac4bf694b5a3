// SPDX-License-Identifier: MIT
// Virtual-key codes for SDL key symbols.
#pragma once

#include <SDL.h>

namespace platform {

// The virtual-key code of a key by its symbol, the keymap's answer, so that other layouts,
// remapped keys and virtual keyboards (whose scancodes mean nothing) work. A symbol with no
// code (a letter of a non-Latin layout) falls back to the letter at the key's position, as
// shortcuts do; 0 for keys the system has no code for.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode position = SDL_SCANCODE_UNKNOWN);

}  // namespace platform
