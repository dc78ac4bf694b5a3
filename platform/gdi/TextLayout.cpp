// SPDX-License-Identifier: MIT
#include "gdi/TextLayout.h"

#include "kernel/Utf.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

// File names may bring any script; past this many glyphs, lines or runs the caches start again.
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr size_t kMaxCachedLines = 1024;
constexpr size_t kMaxCachedRuns = 4096;

struct Run {
    int start;
    int length;
    int level;
    FontFace* face;  // null: characters no font has
    hb_script_t script;
};

bool IsUnresolvedScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Marks, joiners and selectors belong to the character before them and stay in its font
// when it has them, so that a cluster is shaped as one.
bool ExtendsPrevious(hb_unicode_funcs_t* unicode, char32_t c) {
    switch (hb_unicode_general_category(unicode, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT: return true;
        default:  // variation selectors and skin-tone modifiers
            return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
    }
}

std::vector<char32_t> CodePointsOf(const char16_t* text, int count) {
    std::vector<char32_t> out;
    out.reserve(count);
    for (int i = 0; i < count && static_cast<int>(out.size()) < kMaxLineCharacters;) {
        char32_t c;
        i += DecodeUtf16(text + i, static_cast<size_t>(count - i), c);
        if (IsSurrogate(c)) c = 0xFFFD;
        if (c == '\r' || c == '\n') c = ' ';
        out.push_back(c);
    }
    return out;
}

// Embedding levels of the paragraph, its direction taken from its first strong character;
// trailing white space goes back to the paragraph's level.
std::vector<FriBidiLevel> LevelsOf(const std::vector<char32_t>& text, bool& rightToLeft) {
    rightToLeft = false;
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    bool anyRightToLeft = false;
    for (FriBidiCharType t : types)
        anyRightToLeft |= FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t);
    if (!anyRightToLeft) return levels;  // all left to right: level 0 throughout
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        return levels;
    }
    const FriBidiLevel base = FRIBIDI_DIR_TO_LEVEL(direction);
    rightToLeft = base % 2 == 1;
    for (size_t i = text.size(); i > 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i - 1]); --i) levels[i - 1] = base;
    return levels;
}

// Splits the text where the level, the font or the script changes.
std::vector<Run> RunsOf(Font& font, const std::vector<char32_t>& text, const std::vector<FriBidiLevel>& levels) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const size_t n = text.size();
    std::vector<FontFace*> faces(n);
    std::vector<hb_script_t> scripts(n);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        FontFace* previous = i > 0 ? faces[i - 1] : nullptr;
        if (previous && ExtendsPrevious(unicode, c) && (previous->Has(c) || !font.FaceFor(c))) {
            faces[i] = previous;
        } else {
            faces[i] = font.FaceFor(c);
        }
        scripts[i] = hb_unicode_script(unicode, c);
        if (IsUnresolvedScript(scripts[i]) && i > 0) scripts[i] = scripts[i - 1];
    }
    // Characters before the first of a script take the script that follows them.
    for (size_t i = n; i > 1; --i)
        if (IsUnresolvedScript(scripts[i - 2])) scripts[i - 2] = scripts[i - 1];

    std::vector<Run> runs;
    for (size_t i = 0; i < n; ++i) {
        Run* last = runs.empty() ? nullptr : &runs.back();
        // Each character no font has is a box of its own.
        if (last && faces[i] && last->face == faces[i] && last->level == levels[i] && last->script == scripts[i]) {
            ++last->length;
        } else {
            runs.push_back(Run{static_cast<int>(i), 1, levels[i], faces[i], scripts[i]});
        }
    }
    return runs;
}

// Runs from left to right: from the highest level down to the lowest odd one, every
// sequence of runs at that level or above is reversed.
void ToVisualOrder(std::vector<Run>& runs) {
    int highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + i, runs.begin() + end);
            i = end;
        }
    }
}

// A run as the shaper gave it: glyphs left to right, in the shaper's units.
struct ShapedGlyph {
    uint32_t id;
    int cluster;  // code point index from the run's start
    int advance, xOffset, yOffset;
};

// The same run text in the same font, script and direction comes out the same: names of a
// folder share words, and a run is shaped once for all of them. The characters around the
// run are part of the key, since joining looks at them.
struct RunKey {
    const FontFace* face;
    hb_script_t script;
    int level;
    char32_t before, after;
    std::u32string text;
    bool operator==(const RunKey& o) const {
        return face == o.face && script == o.script && level == o.level && before == o.before && after == o.after &&
               text == o.text;
    }
};
struct RunKeyHash {
    size_t operator()(const RunKey& k) const {
        return std::hash<std::u32string>()(k.text) ^ (std::hash<const void*>()(k.face) * 31 + k.level + k.script);
    }
};

const std::vector<ShapedGlyph>& ShapedRun(const std::vector<char32_t>& text, const Run& run) {
    static auto* shaped = new std::unordered_map<RunKey, std::vector<ShapedGlyph>, RunKeyHash>;  // lives to exit
    static hb_buffer_t* buffer = hb_buffer_create();  // reused: one thread draws
    const size_t end = static_cast<size_t>(run.start + run.length);
    RunKey key{run.face, run.script, run.level, run.start > 0 ? text[run.start - 1] : 0,
               end < text.size() ? text[end] : 0, std::u32string(text.begin() + run.start, text.begin() + end)};
    auto found = shaped->find(key);
    if (found != shaped->end()) return found->second;
    if (shaped->size() >= kMaxCachedRuns) shaped->clear();

    hb_buffer_clear_contents(buffer);
    // The line around the run is context, so that letters join across a change of font or level.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(run.start), run.length);
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_shape(run.face->Shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i)
        glyphs[i] = {infos[i].codepoint, static_cast<int>(infos[i].cluster) - run.start, positions[i].x_advance,
                     positions[i].x_offset, positions[i].y_offset};
    return shaped->emplace(std::move(key), std::move(glyphs)).first->second;
}

void Shape(Font& font, const std::vector<char32_t>& text, const Run& run, double& pen, TextLine& line) {
    if (!run.face) {
        for (int i = 0; i < run.length; ++i) {
            line.glyphs.push_back({&font.MissingBox(), static_cast<int>(std::lround(pen)), 0, run.start + i, true});
            pen += font.MissingAdvance();
        }
        return;
    }
    const double unit = run.face->Scale() / 64.0;
    for (const ShapedGlyph& shaped : ShapedRun(text, run)) {
        PlacedGlyph placed;
        placed.character = run.start + shaped.cluster;
        placed.missing = shaped.id == 0;
        placed.glyph = placed.missing ? &font.MissingBox() : &run.face->GlyphAt(shaped.id);
        placed.x = static_cast<int>(std::lround(pen + shaped.xOffset * unit));
        placed.y = static_cast<int>(std::lround(shaped.yOffset * unit));
        line.glyphs.push_back(placed);
        pen += placed.missing ? font.MissingAdvance() : shaped.advance * unit;
    }
}

TextLine Build(Font& font, const char16_t* text, int count) {
    TextLine line;
    const std::vector<char32_t> characters = CodePointsOf(text, count);
    if (characters.empty()) return line;
    std::vector<Run> runs = RunsOf(font, characters, LevelsOf(characters, line.rightToLeft));
    ToVisualOrder(runs);
    double pen = 0;
    for (const Run& run : runs) {
        Shape(font, characters, run, pen, line);
        if (pen > kMaxLineWidth) break;
    }
    line.width = static_cast<int>(std::min<double>(std::lround(pen), kMaxLineWidth));
    while (!line.glyphs.empty() && line.glyphs.back().x >= kMaxLineWidth) line.glyphs.pop_back();
    return line;
}

}  // namespace

const TextLine& LayOutLine(Font& font, const char16_t* text, int count) {
    struct Key {
        const Font* font;
        std::u16string text;
        bool operator==(const Key& o) const { return font == o.font && text == o.text; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::u16string>()(k.text) ^ std::hash<const void*>()(k.font);
        }
    };
    static auto* lines = new std::unordered_map<Key, TextLine, KeyHash>;  // lives to process exit
    // A kept line points at its glyphs: glyphs go only with the lines.
    if (font.CachedGlyphs() >= kMaxCachedGlyphs) {
        lines->clear();
        font.ForgetGlyphs();
    } else if (lines->size() >= kMaxCachedLines) {
        lines->clear();
    }
    Key key{&font, std::u16string(text, static_cast<size_t>(std::max(count, 0)))};
    auto found = lines->find(key);
    if (found != lines->end()) return found->second;
    TextLine line = Build(font, text, count);
    return lines->emplace(std::move(key), std::move(line)).first->second;
}

}  // namespace platform
