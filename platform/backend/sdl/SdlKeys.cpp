// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlKeys.h"

#include "platform/user.h"

namespace platform {
namespace {

struct KeyEntry {
    SDL_Keycode sdl;
    int virtualKey;
};

// Keys other than letters, digits and function keys.
const KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN},  {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, VK_SPACE},   {SDLK_PAGEUP, VK_PRIOR},   {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},        {SDLK_HOME, VK_HOME},     {SDLK_LEFT, VK_LEFT},      {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},    {SDLK_DOWN, VK_DOWN},     {SDLK_INSERT, VK_INSERT},  {SDLK_DELETE, VK_DELETE},
    // The key that carries = and + is one key, whichever the layout gives first.
    {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_PLUS, VK_OEM_PLUS}, {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode position) {
    // Letters and digits are their upper-case ASCII codes.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    for (const KeyEntry& entry : kKeys)
        if (entry.sdl == key) return entry.virtualKey;
    // Only letters: a virtual keyboard's keys all sit at made-up positions (Escape's, often).
    bool unknownSymbol = key == SDLK_UNKNOWN || ((key & SDLK_SCANCODE_MASK) == 0 && key >= 0x80);
    if (unknownSymbol && position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z) return 'A' + (position - SDL_SCANCODE_A);
    return 0;
}

}  // namespace platform
