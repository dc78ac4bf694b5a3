// SPDX-License-Identifier: MIT
// The one UI font: DejaVu Sans (or the closest sans font fontconfig knows) at about
// 13 pixels per line, drawn anti-aliased with FreeType; rendered glyphs are cached.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Glyph {
    int left = 0;     // from the pen position to the coverage's first column
    int top = 0;      // from the baseline up to the coverage's first row
    int width = 0;
    int height = 0;
    int advance = 0;  // pixels to the next pen position
    std::vector<uint8_t> coverage;  // width * height, 0..255
};

class Font {
public:
    // The UI font, loaded on first use; null when no font can be loaded.
    static Font* Ui();
    int Ascent() const { return ascent_; }
    // Pixels from the top of a line to the top of the next one.
    int LineHeight() const { return lineHeight_; }
    // The glyph of a code point (the font's missing-glyph box when it has none).
    const Glyph& GlyphOf(char32_t codePoint);

private:
    Font() = default;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int ascent_ = 0;
    int lineHeight_ = 0;
};

// UTF-16 to code points; unpaired surrogates become U+FFFD.
std::vector<char32_t> CodePoints(const char16_t* text, int count);

}  // namespace platform
