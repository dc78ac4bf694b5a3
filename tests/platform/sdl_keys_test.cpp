// SPDX-License-Identifier: MIT
// Keys are taken by the symbol the keymap gives, not by where the key sits: the same
// position means another key under another layout, and a virtual keyboard's positions
// mean nothing at all.
#include "backend/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include "platform/windows.h"

namespace {

TEST(SdlKeys, TheSymbolDecidesUnderEveryKeymap) {
    struct Case {
        const char* keymap;
        SDL_Scancode position;  // where the key sits on a US keyboard
        SDL_Keycode symbol;     // what the keymap says it is
        int virtualKey;
    } cases[] = {
        {"us", SDL_SCANCODE_Q, SDLK_q, 'Q'},
        {"us", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
        {"us", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        {"fr (AZERTY)", SDL_SCANCODE_A, SDLK_q, 'Q'},  // q is where the label says
        {"fr (AZERTY)", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"fr (AZERTY)", SDL_SCANCODE_1, SDLK_AMPERSAND, 0},
        {"dvorak", SDL_SCANCODE_X, SDLK_q, 'Q'},
        {"dvorak", SDL_SCANCODE_Q, SDLK_QUOTE, 0},
        {"remapped", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, VK_ESCAPE},
        // A virtual keyboard (wtype, on-screen keyboards) on X11 puts every key at Escape's place.
        {"virtual", SDL_SCANCODE_ESCAPE, SDLK_RIGHT, VK_RIGHT},
        {"virtual", SDL_SCANCODE_ESCAPE, SDLK_q, 'Q'},
        {"virtual", SDL_SCANCODE_ESCAPE, 0x439, 0},  // a Cyrillic letter there is no Escape
        // A non-Latin layout's letters act as the Latin letter at their place, as shortcuts do.
        {"ru", SDL_SCANCODE_Q, 0x439, 'Q'},
        {"ru", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.virtualKey, platform::VirtualKeyFromSdl(c.symbol, c.position))
            << c.keymap << ": " << SDL_GetScancodeName(c.position) << " as symbol " << c.symbol;
}

}  // namespace
