// SPDX-License-Identifier: MIT
// Names in every script on the headless screen: each glyph comes from a font that has it,
// right-to-left text reads from the right, and the measured width is the drawn width.
#include "gdi/Font.h"
#include "gdi/TextLayout.h"
#include "gdi/UiScale.h"
#include "gdi_helpers.h"

#include <algorithm>
#include <string>

using namespace gdi_test;

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

struct Name {
    const char* script;
    std::u16string text;
};

// Debian's fonts-dejavu-core, fonts-lohit-deva, fonts-wqy-microhei, fonts-tlwg-loma-otf and
// fonts-noto-color-emoji have every character of these.
const Name kNames[] = {
    {"Latin", u"Ferien Åland 2024"},
    {"CJK", u"写真 2024"},
    {"Cyrillic", u"Москва зимой"},
    {"Greek", u"Αθήνα καλοκαίρι"},
    {"Arabic", u"صور العائلة"},
    {"Hebrew with digits", u"תמונות 2024.jpg"},
    {"Devanagari", u"दिल्ली यात्रा"},
    {"Thai", u"เชียงใหม่ 2024"},
    {"Emoji", u"Party 🎉🎂"},
    {"Combining marks", u"Cafe\u0301 Zu\u0308rich"},
    {"All mixed", u"Trip 写真 Москва Αθήνα صور תמונות दिल्ली 🎉"},
};

platform::Font& UiFont() {
    platform::Font* font = platform::Font::Ui();
    if (!font) ADD_FAILURE() << "no UI font";
    return *font;
}

// The glyphs of the line that stand for code point `character`, leftmost first.
std::vector<platform::PlacedGlyph> GlyphsOf(const platform::TextLine& line, int character) {
    std::vector<platform::PlacedGlyph> out;
    for (const auto& g : line.glyphs)
        if (g.character == character) out.push_back(g);
    return out;
}

struct Ink {
    int left = 1 << 30, right = -1, pixels = 0;
};

Ink InkOf(const Surface& s) {
    Ink ink;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.Get(x, y) != kWhite) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ++ink.pixels;
            }
    return ink;
}

}  // namespace

TEST(GdiTextScripts, EveryCharacterComesFromAFontThatHasIt) {
    for (const Name& name : kNames) {
        SCOPED_TRACE(name.script);
        const auto& line = platform::LayOutLine(UiFont(), name.text.data(), int(name.text.size()));
        ASSERT_FALSE(line.glyphs.empty());
        for (const auto& g : line.glyphs) EXPECT_FALSE(g.missing) << "character " << g.character;
        // Glyphs are given left to right and do not run past the measured width.
        for (size_t i = 1; i < line.glyphs.size(); ++i) EXPECT_GE(line.glyphs[i].x, line.glyphs[i - 1].x);
        EXPECT_LE(line.glyphs.back().x, line.width);
    }
}

TEST(GdiTextScripts, ShapingJoinsArabicAndPlacesMarksOnTheirBase) {
    platform::Font& font = UiFont();
    // Joined Arabic letters take other glyphs than the same letters standing alone.
    const std::u16string word = u"صور", apart = u"ص و ر";
    const platform::Glyph* joinedFirst = GlyphsOf(platform::LayOutLine(font, word.data(), 3), 0).at(0).glyph;
    EXPECT_NE(joinedFirst, GlyphsOf(platform::LayOutLine(font, apart.data(), 5), 0).at(0).glyph);
    // A combining accent adds no width: it sits on its letter.
    const std::u16string plain = u"Cafe", accented = u"Cafe\u0301";
    EXPECT_EQ(platform::LayOutLine(font, plain.data(), 4).width, platform::LayOutLine(font, accented.data(), 5).width);
    // Devanagari: the vowel sign i is drawn left of the consonant it follows.
    const std::u16string ka = u"क", ki = u"कि";
    const platform::Glyph* consonant = platform::LayOutLine(font, ka.data(), 1).glyphs.at(0).glyph;
    const auto& deva = platform::LayOutLine(font, ki.data(), 2);
    ASSERT_EQ(deva.glyphs.size(), 2u);
    EXPECT_NE(deva.glyphs[0].glyph, consonant);
    EXPECT_EQ(deva.glyphs[1].glyph, consonant);
}

TEST(GdiTextScripts, RightToLeftNamesReadFromTheRight) {
    platform::Font& font = UiFont();
    struct Case {
        const char* what;
        std::u16string text;
        int first;  // a character expected right of ...
        int left;   // ... this one
    } cases[] = {
        {"Hebrew: first letter rightmost", u"תמונות", 0, 5},
        {"Arabic: first letter rightmost", u"صور العائلة", 0, 10},
        {"Hebrew name: the digits keep their order", u"תמונות 2024.jpg", 10, 7},
        {"Hebrew name: the name stays right of the digits", u"תמונות 2024.jpg", 0, 7},
        {"Hebrew name: the extension at the far left", u"תמונות 2024.jpg", 7, 12},
        {"Latin name: Hebrew inside reads from the right", u"Trip תל אביב 1", 5, 11},
        {"Latin name: the Latin part stays at the left", u"Trip תל אביב 1", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& line = platform::LayOutLine(font, c.text.data(), int(c.text.size()));
        auto right = GlyphsOf(line, c.first), left = GlyphsOf(line, c.left);
        ASSERT_FALSE(right.empty());
        ASSERT_FALSE(left.empty());
        EXPECT_GT(right[0].x, left[0].x);
    }
    // Drawn: the first letter's ink is at the right end of the line.
    Surface s(Format::Screen, 200, 20);
    s.Fill([](int, int) { return kWhite; });
    SetBkMode(s.dc(), TRANSPARENT);
    RECT r = {0, 0, 200, 20};
    DrawTextW(s.dc(), u"ת", -1, &r, DT_SINGLELINE);
    const Ink firstLetter = InkOf(s);
    s.Fill([](int, int) { return kWhite; });
    const std::u16string word = u"תמונות";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), word.data(), int(word.size()), &size));
    DrawTextW(s.dc(), word.data(), -1, &r, DT_SINGLELINE);
    const Ink whole = InkOf(s);
    EXPECT_NEAR(whole.right, size.cx - (platform::LayOutLine(font, u"ת", 1).width - firstLetter.right), 1);

    // Left aligned, a right-to-left name too long for its box is drawn as right aligned, so
    // that its start stays in view; one that fits stays at the left.
    auto drawn = [&](const std::u16string& text, UINT align) {
        s.Fill([](int, int) { return kWhite; });
        RECT narrow = {10, 0, 60, 20};
        DrawTextW(s.dc(), text.data(), -1, &narrow, DT_SINGLELINE | align);
        std::vector<DWORD> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 200; ++x) pixels.push_back(s.Get(x, y));
        return pixels;
    };
    const std::u16string longName = u"תמונות מהטיול הגדול לים המלח 2024", shortName = u"ים";
    EXPECT_EQ(drawn(longName, DT_LEFT), drawn(longName, DT_RIGHT));
    EXPECT_NE(drawn(shortName, DT_LEFT), drawn(shortName, DT_RIGHT));
    EXPECT_NE(drawn(u"Photos from the long trip", DT_LEFT), drawn(u"Photos from the long trip", DT_RIGHT));
}

TEST(GdiTextScripts, MeasuredWidthIsTheDrawnWidthSoCentringHolds) {
    for (const Name& name : kNames) {
        SCOPED_TRACE(name.script);
        Surface s(Format::Dib32Down, 400, 24);
        s.Fill([](int, int) { return kWhite; });
        SetBkMode(s.dc(), TRANSPARENT);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), name.text.data(), int(name.text.size()), &size));
        RECT calc = {0, 0, 0, 0};
        DrawTextW(s.dc(), name.text.data(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
        EXPECT_EQ(calc.right, size.cx);
        RECT box = {0, 0, 400, 24};
        DrawTextW(s.dc(), name.text.data(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        const Ink ink = InkOf(s);
        ASSERT_GT(ink.pixels, 0);
        // The ink lies within the measured line, give or take the glyphs' side bearings.
        const int start = (400 - size.cx) / 2;
        EXPECT_NEAR(ink.left, start, 3);
        EXPECT_NEAR(ink.right, start + size.cx, 3);
    }
}

TEST(GdiTextScripts, CharactersNoFontHasShowOneBoxEachAndBadBytesTheReplacement) {
    platform::Font& font = UiFont();
    // Unassigned code points: no font has them.
    const std::u16string unknown = u"a\U0010FFFD\u0378b";
    const auto& line = platform::LayOutLine(font, unknown.data(), int(unknown.size()));
    int boxes = 0;
    for (const auto& g : line.glyphs) boxes += g.missing;
    EXPECT_EQ(boxes, 2);
    Surface s(Format::Dib24Down, 60, 20);
    s.Fill([](int, int) { return kWhite; });
    SetBkMode(s.dc(), TRANSPARENT);
    RECT r = {0, 0, 60, 20};
    DrawTextW(s.dc(), u"\u0378", -1, &r, DT_SINGLELINE);
    EXPECT_GT(InkOf(s).pixels, 6);  // a visible box, not nothing

    // A byte of a name that was not UTF-8 arrives as a lone surrogate and shows as U+FFFD.
    const std::u16string badByte = u"x\xDCFFy", replaced = u"x\uFFFDy";
    const auto& bad = platform::LayOutLine(font, badByte.data(), 3);
    EXPECT_EQ(bad.width, platform::LayOutLine(font, replaced.data(), 3).width);
    for (const auto& g : platform::LayOutLine(font, badByte.data(), 3).glyphs) EXPECT_FALSE(g.missing);
}

TEST(UiScale, FollowsTheSettingElseTheDisplaysDensityAndSize) {
    struct Case {
        const char* setting;
        int dpi, width, height;
        int scale;
    } cases[] = {
        {nullptr, 0, 240, 320, 1},       {nullptr, 0, 320, 240, 1},      {nullptr, 96, 1920, 1080, 1},
        {nullptr, 0, 1920, 1080, 1},     {nullptr, 0, 2560, 1440, 1},    {nullptr, 163, 3840, 2160, 2},
        {nullptr, 137, 3840, 2160, 2},   {nullptr, 0, 3840, 2160, 2},    {nullptr, 0, 2160, 3840, 2},
        {nullptr, 192, 1920, 1080, 2},   {nullptr, 288, 2880, 1800, 3},  {nullptr, 0, 7680, 4320, 4},
        {nullptr, 100000, 1920, 1080, 1}, {"3", 96, 1920, 1080, 3},      {"1", 163, 3840, 2160, 1},
        {"0", 0, 3840, 2160, 2},         {"9", 0, 240, 320, 1},          {"2x", 0, 240, 320, 1},
        {"", 0, 240, 320, 1},            {"-2", 0, 240, 320, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "unset") + " " + std::to_string(c.dpi) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(platform::UiScaleFor(c.setting, c.dpi, c.width, c.height), c.scale);
    }
}

TEST(UiScale, TextAndTheReportedDensityGrowWithIt) {
    int lineHeight = 0, width = 0;
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        testing_hooks::SetUiScale(scale);
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96 * scale);
        SIZE size{};
        HDC dc = GetDC(nullptr);
        ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Ferien 写真", 9, &size));
        ReleaseDC(nullptr, dc);
        if (scale == 1) {
            lineHeight = size.cy;
            width = size.cx;
        }
        EXPECT_NEAR(size.cy, lineHeight * scale, scale);
        EXPECT_NEAR(size.cx, width * scale, 2 * scale);
    }
    testing_hooks::SetUiScale(0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);  // the headless 240x320 screen
}

// A name too long for its box ends in an ellipsis, a path keeps its end after one; the cut
// is measured shaped, and right to left the ellipsis sits where the reading stops. Drawn
// cut, each is the very picture of the shortened text drawn plainly.
TEST(GdiTextScripts, TooLongTextEndsInAnEllipsis) {
    platform::Font& font = UiFont();
    struct Case {
        const char* what;
        std::u16string text;
        UINT format;
        std::u16string shown;
    } cases[] = {
        {"a name", u"Ferien Åland 2024", DT_END_ELLIPSIS, u"Ferien Åla\u2026"},
        {"a path keeps its end", u"/home/anna/Photos/Family/Holiday/2024", DT_PATH_ELLIPSIS, u"\u2026/Holiday/2024"},
        {"right to left", u"תמונות 2024.jpg", DT_END_ELLIPSIS, u"תמונות 20\u2026"},
        {"CJK", u"写真写真写真写真写真", DT_END_ELLIPSIS, u"写真写真\u2026"},
        {"a name that fits stays whole", u"Ferien", DT_END_ELLIPSIS, u"Ferien"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int room = platform::LayOutLine(font, c.shown.data(), int(c.shown.size())).width + 1;
        RECT box = {0, 0, room, 20};
        Surface cut(Format::Screen, 300, 20), plain(Format::Screen, 300, 20);
        cut.Fill([](int, int) { return kWhite; });
        SetBkMode(cut.dc(), TRANSPARENT);
        DrawTextW(cut.dc(), c.text.data(), -1, &box, DT_SINGLELINE | c.format);
        std::vector<DWORD> drawn;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x) drawn.push_back(cut.Get(x, y));
        plain.Fill([](int, int) { return kWhite; });
        SetBkMode(plain.dc(), TRANSPARENT);
        DrawTextW(plain.dc(), c.shown.data(), -1, &box, DT_SINGLELINE);
        std::vector<DWORD> expected;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 300; ++x) expected.push_back(plain.Get(x, y));
        EXPECT_EQ(expected, drawn);
        EXPECT_GT(InkOf(plain).pixels, 0);
    }
}
