// SPDX-License-Identifier: MIT
#include "gdi/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

constexpr int kPixelSize = 11;  // DejaVu Sans: 13 pixels from line to line
// File names may bring any script; past this many distinct glyphs the cache starts again.
constexpr size_t kMaxCachedGlyphs = 4096;

std::string FindFontFile() {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    if (!pattern) return path;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

std::unordered_map<char32_t, Glyph>& Cache() {
    static auto* cache = new std::unordered_map<char32_t, Glyph>;  // lives as long as the font
    return *cache;
}

}  // namespace

Font* Font::Ui() {
    static Font* font = [] () -> Font* {
        std::string file = FindFontFile();
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (file.empty() || FT_Init_FreeType(&library) != 0) return nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
            if (face) FT_Done_Face(face);
            FT_Done_FreeType(library);
            return nullptr;
        }
        auto* f = new Font;  // lives to process exit
        f->library_ = library;
        f->face_ = face;
        f->ascent_ = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
        f->lineHeight_ = f->ascent_ + static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
        return f;
    }();
    return font;
}

const Glyph& Font::GlyphOf(char32_t codePoint) {
    auto& cache = Cache();
    auto found = cache.find(codePoint);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kMaxCachedGlyphs) cache.clear();
    Glyph& glyph = cache[codePoint];
    auto face = static_cast<FT_Face>(face_);
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    }
    return glyph;
}

std::vector<char32_t> CodePoints(const char16_t* text, int count) {
    std::vector<char32_t> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace platform
