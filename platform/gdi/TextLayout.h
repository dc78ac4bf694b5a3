// SPDX-License-Identifier: MIT
// One line of text laid out for drawing: characters in the order the bidirectional
// algorithm gives, each run shaped with the font that has its characters.
#pragma once

#include "gdi/Font.h"

#include <vector>

namespace platform {

struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    int x = 0;           // from the line's start to the glyph's pen position
    int y = 0;           // up from the baseline
    int character = 0;   // index of the first code point it shows, in logical order
    bool missing = false;  // no font has the character: the replacement box
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;  // left to right
    int width = 0;
    bool rightToLeft = false;  // the paragraph's direction, from its first strong character
};

// Lines longer than this many pixels, or code points, are cut: nothing past could be seen.
constexpr int kMaxLineWidth = 32768;
constexpr int kMaxLineCharacters = 16384;

// The layout of text[0..count) with font: line breaks count as spaces, unpaired surrogates
// (bytes of names that were not UTF-8) show as U+FFFD. Recent lines are kept: the result
// stays valid until the next call.
const TextLine& LayOutLine(Font& font, const char16_t* text, int count);

}  // namespace platform
