#include "backend/sdl/SdlKeys.h"

namespace platform {
namespace {

struct KeyEntry {
    SDL_Keycode sdl;
    int virtualKey;
};

// Keys other than letters and digits, by their virtual-key codes.
const KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},       {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
    {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},    {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},       {SDLK_HOME, 36},     {SDLK_LEFT, 37},     {SDLK_UP, 38},
    {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},     {SDLK_INSERT, 45},   {SDLK_DELETE, 46},
    {SDLK_F1, 112},       {SDLK_F2, 113},      {SDLK_F3, 114},      {SDLK_F4, 115},
    {SDLK_F5, 116},       {SDLK_F6, 117},      {SDLK_F7, 118},      {SDLK_F8, 119},
    {SDLK_F9, 120},       {SDLK_F10, 121},     {SDLK_F11, 122},     {SDLK_F12, 123},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key) {
    // Letters and digits are their upper-case ASCII codes.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    for (const KeyEntry& entry : kKeys)
        if (entry.sdl == key) return entry.virtualKey;
    return 0;
}

}  // namespace platform
