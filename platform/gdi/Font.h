// SPDX-License-Identifier: MIT
// The UI font: DejaVu Sans (or the closest sans font fontconfig knows) at about 13 pixels
// per line times the UI scale, drawn anti-aliased with FreeType. A character the UI font
// lacks comes from the first font of fontconfig's fallback list that has it; each such
// font is loaded once. Rendered glyphs are cached.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct hb_font_t;

namespace platform {

struct Glyph {
    int left = 0;    // from the pen position to the first column
    int top = 0;     // from the baseline up to the first row
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, 0..255; empty for a colour glyph
    std::vector<uint32_t> color;    // width * height premultiplied a8r8g8b8 (colour emoji)
};

// One font file at one pixel size.
class FontFace {
public:
    FontFace(void* library, const std::string& file, int index, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Loaded() const { return shaper_ != nullptr; }
    bool Has(char32_t codePoint) const;
    // The shaper's font; its positions are 26.6 fixed point at the face's own size.
    hb_font_t* Shaper() const { return shaper_; }
    // Pixels per shaper unit times 64: 1 for outline fonts, less for a bitmap strike
    // larger than the wanted size.
    double Scale() const { return scale_; }
    // The rendered glyph; cached until ForgetGlyphs.
    const Glyph& GlyphAt(uint32_t id);
    size_t CachedGlyphs() const { return glyphs_.size(); }
    void ForgetGlyphs() { glyphs_.clear(); }

private:
    void Render(uint32_t id, Glyph& glyph);
    void* face_ = nullptr;  // FT_Face
    hb_font_t* shaper_ = nullptr;
    double scale_ = 1.0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// The UI font at one pixel size, with its fallbacks.
class Font {
public:
    // The UI font at the current UI scale, loaded on first use; null when no font loads.
    static Font* Ui();
    int PixelSize() const { return pixelSize_; }
    int Ascent() const { return ascent_; }
    // Pixels from the top of a line to the top of the next one.
    int LineHeight() const { return lineHeight_; }
    // The face to draw codePoint with: the UI font's when it has it, else the first of the
    // system's fallback list that has it; null when no font has it.
    FontFace* FaceFor(char32_t codePoint);
    FontFace* Primary() { return primary_; }
    // What stands for a character no font has: a box as high as a capital letter.
    const Glyph& MissingBox() const { return missing_; }
    int MissingAdvance() const { return missingAdvance_; }
    // Drops every face's rendered glyphs.
    void ForgetGlyphs();
    size_t CachedGlyphs() const;

private:
    explicit Font(int pixelSize) : pixelSize_(pixelSize) {}
    bool Load();
    FontFace* FaceOf(const std::string& file, int index);

    int pixelSize_;
    int ascent_ = 0;
    int lineHeight_ = 0;
    void* library_ = nullptr;  // FT_Library
    FontFace* primary_ = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
    std::unordered_map<char32_t, FontFace*> byCharacter_;
    Glyph missing_;
    int missingAdvance_ = 0;
};

}  // namespace platform
