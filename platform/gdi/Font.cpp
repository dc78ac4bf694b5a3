// SPDX-License-Identifier: MIT
#include "gdi/Font.h"

#include "gdi/UiScale.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kPixelSize = 11;  // DejaVu Sans: 13 pixels from line to line
constexpr char kUiFamily[] = "DejaVu Sans";
// Hinted to whole pixels as the UI font always was, so Latin text keeps its widths.
constexpr int kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Parses the family name into a fontconfig pattern and applies the configuration's and the default
// substitutions, so matching and sorting work from the same complete pattern. The caller owns and
// destroys the result; null means the name did not parse.
FcPattern* UiPattern() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kUiFamily));
    if (!pattern) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// One font to open: the file path and the face index within that file, in the form FT_New_Face
// takes them.
struct FontFile {
    std::string path;
    int index = 0;
    FcCharSet* characters = nullptr;  // owned by the font set below
};

// The system's fallback list for the UI font, best first, trimmed to the fonts that add
// characters; read once per process.
struct FallbackList {
    // The top match for the UI pattern. Its characters pointer is cleared because the match that
    // owned it is destroyed; only the sorted entries carry a charset.
    FontFile best;
    // Sorted entries that have both a file and a charset, in fontconfig's order. FaceFor walks
    // them from first to last.
    std::vector<FontFile> files;
    // Kept for the life of the list, because each entry's characters pointer is borrowed from one
    // of its patterns.
    FcFontSet* set = nullptr;
};

// Copies the file and the face index out of a font pattern and returns false only when there is no
// file. The index stays 0 when the pattern has none. The charset pointer is borrowed from the
// pattern, not copied.
bool FileOf(FcPattern* font, FontFile& out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcPatternGetCharSet(font, FC_CHARSET, 0, &out.characters);
    return true;
}

const FallbackList& Fallbacks() {
    // Built once, through the thread-safe initialization of a function-local static. If there is
    // no pattern, the list is still returned, just empty, so callers test for an empty best path
    // rather than for null.
    static const FallbackList* list = [] {
        auto* l = new FallbackList;  // lives to process exit
        FcPattern* pattern = UiPattern();
        if (!pattern) return l;
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FileOf(match, l->best);
            l->best.characters = nullptr;  // the match is freed below; the list has its charset
            FcPatternDestroy(match);
        }
        // With trim on, fonts that add no characters to those sorted before them are dropped. The
        // set is never destroyed, because the entries' charsets point into it.
        l->set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        if (l->set) {
            for (int i = 0; i < l->set->nfont; ++i) {
                FontFile f;
                if (FileOf(l->set->fonts[i], f) && f.characters) l->files.push_back(f);
            }
        }
        FcPatternDestroy(pattern);
        return l;
    }();
    return *list;
}

// The area average of a premultiplied BGRA bitmap, shrunk to width x height.
std::vector<uint32_t> Shrink(const uint8_t* bits, int pitch, int sourceWidth, int sourceHeight, int width,
                             int height) {
    // Each output pixel averages the source box from x*sourceWidth/width to
    // (x+1)*sourceWidth/width, and the same for rows. For example, 136 columns shrunk to 11 give
    // boxes of 12 or 13 columns (0..12, 12..24, 24..37, ...). The four channels are summed and
    // divided separately, so premultiplied values stay premultiplied.
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * sourceHeight / height, y1 = std::max(y0 + 1, (y + 1) * sourceHeight / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * sourceWidth / width, x1 = std::max(x0 + 1, (x + 1) * sourceWidth / width);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += bits[sy * pitch + sx * 4 + c];
            // n counts the box's pixels. The max with x0 + 1 and y0 + 1 keeps every box at least
            // one pixel wide, so n is never zero.
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            // B, G, R, A in memory is a8r8g8b8 on a little-endian machine.
            out[static_cast<size_t>(y) * width + x] =
                (sum[3] / n) << 24 | (sum[2] / n) << 16 | (sum[1] / n) << 8 | (sum[0] / n);
        }
    }
    return out;
}

}  // namespace

// On any failure face_ and shaper_ stay null, so Loaded reports false and the destructor has
// nothing to free.
FontFace::FontFace(void* library, const std::string& file, int index, int pixelSize) {
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library), file.c_str(), index, &face) != 0) return;
    bool sized = false;
    if (FT_IS_SCALABLE(face)) {
        sized = FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0;
    } else if (face->num_fixed_sizes > 0) {
        // Bitmap strikes (colour emoji): the smallest at least as high as wanted, shrunk.
        int best = 0;
        // A strike replaces the chosen one when it is at least the wanted height and either the
        // chosen one is too small or this one is smaller; it also replaces it when the chosen one
        // is too small and this one is larger. With strikes 20, 109 and 136 and a wanted height of
        // 30, 109 wins. With a wanted height of 11, 20 stays.
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            const int have = face->available_sizes[i].height, chosen = face->available_sizes[best].height;
            if ((have >= pixelSize && (chosen < pixelSize || have < chosen)) || (chosen < pixelSize && have > chosen))
                best = i;
        }
        sized = FT_Select_Size(face, best) == 0;
        // The ratio of wanted to actual size, for example 11/109 ≈ 0.1. Render applies it to the
        // glyph bitmaps, and Scale exposes it for the shaper's positions.
        if (sized && face->size->metrics.y_ppem > 0) scale_ = double(pixelSize) / face->size->metrics.y_ppem;
    }
    if (!sized) {
        FT_Done_Face(face);
        return;
    }
    face_ = face;
    // The shaper takes its own reference to the face, which is why the destructor also calls
    // FT_Done_Face for this object's reference.
    shaper_ = hb_ft_font_create_referenced(face);
    // The shaper loads glyphs with the same hinting flags as Render, so shaped advances agree with
    // the drawn bitmaps.
    hb_ft_font_set_load_flags(shaper_, kLoadFlags | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : 0));
}

FontFace::~FontFace() {
    if (shaper_) hb_font_destroy(shaper_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Glyph index 0 is FreeType's missing glyph, so a nonzero index means the face maps the code
// point.
bool FontFace::Has(char32_t codePoint) const {
    return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), codePoint) != 0;
}

// The returned reference stays valid across later insertions, because unordered_map never moves
// its elements; ForgetGlyphs invalidates it. A glyph that fails to render is cached empty and is
// not retried.
const Glyph& FontFace::GlyphAt(uint32_t id) {
    auto found = glyphs_.find(id);
    if (found != glyphs_.end()) return found->second;
    Glyph& glyph = glyphs_[id];
    Render(id, glyph);
    return glyph;
}

void FontFace::Render(uint32_t id, Glyph& glyph) {
    auto face = static_cast<FT_Face>(face_);
    const int flags = kLoadFlags | FT_LOAD_RENDER | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : 0);
    if (FT_Load_Glyph(face, id, flags) != 0) return;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    // Bearings are scaled with the bitmap so a shrunk strike glyph keeps its place; outline faces
    // have a scale of 1, which leaves them unchanged.
    glyph.left = static_cast<int>(std::lround(slot->bitmap_left * scale_));
    glyph.top = static_cast<int>(std::lround(slot->bitmap_top * scale_));
    // A colour bitmap fills color and leaves coverage empty; the drawing code tells colour glyphs
    // from plain ones by this.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        // However small the scale, a colour glyph keeps at least one pixel in each direction.
        glyph.width = std::max(1, static_cast<int>(std::lround(width * scale_)));
        glyph.height = std::max(1, static_cast<int>(std::lround(height * scale_)));
        glyph.color = Shrink(bitmap.buffer, bitmap.pitch, width, height, glyph.width, glyph.height);
        return;
    }
    // Any other pixel mode leaves the glyph zero-sized, with no pixels.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    glyph.width = width;
    glyph.height = height;
    glyph.coverage.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < width; ++x) {
            // Mono rows pack eight pixels per byte, high bit first. Each bit becomes 0 or 255
            // coverage.
            uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : ((row[x / 8] >> (7 - x % 8)) & 1) * 255;
            glyph.coverage[static_cast<size_t>(y) * width + x] = value;
        }
    }
}

// Fonts are kept per pixel size. A failed load is stored as null, so later calls at that scale
// return null without trying again.
Font* Font::Ui() {
    // One font per scale: tests change the scale within a process.
    static auto* fonts = new std::map<int, Font*>;  // live to process exit
    const int pixelSize = kPixelSize * UiScale();
    auto found = fonts->find(pixelSize);
    if (found != fonts->end()) return found->second;
    auto* font = new Font(pixelSize);
    if (!font->Load()) {
        delete font;
        font = nullptr;
    }
    (*fonts)[pixelSize] = font;
    return font;
}

// The FreeType library must exist before FaceOf, which hands library_ to each face it opens.
bool Font::Load() {
    const FallbackList& list = Fallbacks();
    if (list.best.path.empty()) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    library_ = library;
    primary_ = FaceOf(list.best.path, list.best.index);
    if (!primary_) return false;
    auto face = static_cast<FT_Face>(hb_ft_font_get_face(primary_->Shaper()));
    // The size metrics are in 26.6 fixed point and rounded up. For example, an ascender of 704
    // gives 11 and a descender of -192 adds 3, for a line height of 14.
    ascent_ = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    lineHeight_ = ascent_ + static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));

    // A hollow box: a stroke of a tenth of the size, as high as a capital letter.
    const int stroke = std::max(1, pixelSize_ / 10);
    // At pixel size 11: stroke 1, a box 6 wide and 8 high, left 1, and top 8 so the box sits on
    // the baseline. The advance is 8.
    missing_.width = std::max(3 * stroke, pixelSize_ * 6 / 11);
    missing_.height = std::max(3 * stroke, pixelSize_ * 8 / 11);
    missing_.left = stroke;
    missing_.top = missing_.height;
    missing_.coverage.assign(static_cast<size_t>(missing_.width) * missing_.height, 0);
    // Only a border one stroke thick is inked, so the box stays hollow.
    for (int y = 0; y < missing_.height; ++y)
        for (int x = 0; x < missing_.width; ++x)
            if (x < stroke || y < stroke || x >= missing_.width - stroke || y >= missing_.height - stroke)
                missing_.coverage[static_cast<size_t>(y) * missing_.width + x] = 255;
    missingAdvance_ = missing_.width + 2 * stroke;
    return true;
}

// Faces are kept per file and index. A face that failed to load stays in the map, so it is not
// reopened, and null is returned each time.
FontFace* Font::FaceOf(const std::string& file, int index) {
    auto& slot = faces_[{file, index}];
    if (!slot) slot = std::make_unique<FontFace>(library_, file, index, pixelSize_);
    return slot->Loaded() ? slot.get() : nullptr;
}

// Each answer is remembered per code point, null included. The primary face is tried first; for a
// fallback, the fontconfig charset is checked before the file is opened, and the face's own map
// confirms the character.
FontFace* Font::FaceFor(char32_t codePoint) {
    auto found = byCharacter_.find(codePoint);
    if (found != byCharacter_.end()) return found->second;
    FontFace* chosen = primary_->Has(codePoint) ? primary_ : nullptr;
    for (const FontFile& file : Fallbacks().files) {
        if (chosen) break;
        if (!FcCharSetHasChar(file.characters, codePoint)) continue;
        FontFace* face = FaceOf(file.path, file.index);
        if (face && face->Has(codePoint)) {
            chosen = face;
            break;
        }
    }
    byCharacter_[codePoint] = chosen;
    return chosen;
}

// Any Glyph reference obtained earlier from GlyphAt becomes invalid.
void Font::ForgetGlyphs() {
    for (auto& [key, face] : faces_) face->ForgetGlyphs();
}

size_t Font::CachedGlyphs() const {
    size_t count = 0;
    for (const auto& [key, face] : faces_) count += face->CachedGlyphs();
    return count;
}

}  // namespace platform
