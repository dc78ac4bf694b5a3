// SPDX-License-Identifier: MIT
// Virtual-key codes for SDL key symbols.
#pragma once

#include <SDL.h>

namespace platform {

// The virtual-key code of an SDL key; 0 for keys the system has no code for.
int VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace platform
