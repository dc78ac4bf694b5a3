// SPDX-License-Identifier: MIT
// DrawTextW and DrawEdge on small bitmaps.
#include "gdi_helpers.h"

#include <string>

using namespace gdi_test;

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

// Left and top start huge and right and bottom at −1, so the first differing pixel sets all four;
// right and bottom are exclusive. With no ink, pixels stays 0 and the box stays inverted.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
};

// Where pixels differ from the background.
Ink InkOf(const Surface& s, DWORD background) {
    Ink ink;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.Get(x, y) != background) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.pixels;
            }
    return ink;
}

TEST(GdiText, DrawsInItsColourInsideItsRectangleOnly) {
    for (Format format : {Format::Dib24Up, Format::Compatible, Format::Screen}) {
        SCOPED_TRACE(FormatName(format));
        Surface s(format, 80, 30);
        s.Fill([](int, int) { return kWhite; });
        SetTextColor(s.dc(), RGB(255, 0, 0));
        SetBkMode(s.dc(), TRANSPARENT);
        RECT r = {5, 5, 40, 20};  // far too narrow for the text
        // The return value is the text height, expected between 12 and 16 for the default font.
        int height = DrawTextW(s.dc(), u"Wide text that does not fit", -1, &r, DT_SINGLELINE | DT_VCENTER);
        EXPECT_GE(height, 12);
        EXPECT_LE(height, 16);
        Ink ink = InkOf(s, kWhite);
        ASSERT_GT(ink.pixels, 20);
        EXPECT_GE(ink.left, 5);
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.right, 40);
        EXPECT_LE(ink.bottom, 20);
        // Anti-aliased red on white: full red where covered, white-to-red in between.
        bool solid = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) {
                DWORD p = s.Get(x, y);
                // Red on white keeps the red channel at 0xFF everywhere, and blending lowers green
                // and blue together, so the two must stay equal on every pixel.
                ASSERT_EQ((p >> 16) & 0xFF, 0xFFu) << x << "," << y;
                ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << x << "," << y;
                solid |= p == 0xFF0000;
            }
        EXPECT_TRUE(solid);
    }
}

TEST(GdiText, AlignsLeftCentredAndVerticallyCentred) {
    struct Case {
        UINT format;
        bool centred;
    } cases[] = {{DT_SINGLELINE | DT_VCENTER | DT_LEFT, false}, {DT_SINGLELINE | DT_VCENTER | DT_CENTER, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Surface s(Format::Dib32Down, 120, 40);
        s.Fill([](int, int) { return kWhite; });
        SetBkMode(s.dc(), TRANSPARENT);
        RECT r = {10, 0, 110, 40};
        DrawTextW(s.dc(), u"Hoppla", -1, &r, c.format);
        Ink ink = InkOf(s, kWhite);
        ASSERT_GT(ink.pixels, 0);
        // The centre of rectangle (10, 0) to (110, 40) is (60, 20); left-aligned ink must start
        // near x = 10.
        if (c.centred)
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 3);
        else
            EXPECT_NEAR(ink.left, 10, 2);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4);
    }
}

TEST(GdiText, CalcRectMeasuresWithoutDrawing) {
    Surface s(Format::Dib24Down, 120, 30);
    s.Fill([](int, int) { return kWhite; });
    SetBkMode(s.dc(), TRANSPARENT);
    // The rectangle starts 1 x 1; measuring keeps left and top and sets bottom to top plus the
    // returned height, without drawing anything.
    RECT measured = {10, 5, 11, 6};
    int height = DrawTextW(s.dc(), u"Measure me", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(InkOf(s, kWhite).pixels, 0);
    EXPECT_EQ(measured.left, 10);
    EXPECT_EQ(measured.top, 5);
    EXPECT_EQ(measured.bottom, 5 + height);
    RECT r = {10, 5, 120, 30};
    DrawTextW(s.dc(), u"Measure me", -1, &r, DT_SINGLELINE);
    Ink ink = InkOf(s, kWhite);
    // Glyph side bearings let the drawn ink end slightly short of, or one pixel past, the measured
    // right edge.
    EXPECT_LE(ink.right, measured.right + 1);
    EXPECT_GE(ink.right, measured.right - 3);
}

TEST(GdiText, OpaqueFillsTheTextBoxWithTheBackground) {
    Surface s(Format::Dib24Down, 80, 30);
    // A black bitmap makes InkOf(s, 0) pick up the white background box as well as the text.
    s.Fill([](int, int) { return 0u; });
    RECT r = {4, 2, 80, 28};
    int height = DrawTextW(s.dc(), u"ok", 2, &r, DT_SINGLELINE);  // opaque, white background by default
    Ink box = InkOf(s, 0);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.bottom, 2 + height);
    // The opaque box spans only the text "ok", not the whole rectangle, which reaches x = 80.
    EXPECT_LT(box.right, 40);
    EXPECT_EQ(s.Get(box.right - 1, box.bottom - 1), kWhite);  // background, not ink, at the corner
}

TEST(GdiText, BadArgumentsDrawNothing) {
    Surface s(Format::Dib24Down, 20, 20);
    s.Fill([](int, int) { return kWhite; });
    RECT r = {0, 0, 20, 20};
    // Deleting the DC right away gives a handle that is no longer valid.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    EXPECT_EQ(DrawTextW(stale, u"x", -1, &r, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextW(s.dc(), nullptr, -1, &r, DT_SINGLELINE), 0);
    EXPECT_EQ(DrawTextW(s.dc(), u"x", -1, nullptr, DT_SINGLELINE), 0);
    RECT empty = {10, 10, 10, 30};
    // A zero-width rectangle still reports a height, but the check at the end shows nothing was
    // drawn.
    EXPECT_GT(DrawTextW(s.dc(), u"x", -1, &empty, DT_SINGLELINE), 0);
    // A lone surrogate and a line break are drawn as something, never read past the count.
    const char16_t odd[] = {u'a', 0xD800, u'\n', u'b'};
    EXPECT_GT(DrawTextW(s.dc(), odd, 4, &empty, DT_SINGLELINE), 0);
    EXPECT_EQ(InkOf(s, kWhite).pixels, 0);
    // DrawEdge refuses a deleted DC and a null rectangle alike, reporting false.
    EXPECT_FALSE(DrawEdge(stale, &r, EDGE_RAISED, BF_RECT));
    EXPECT_FALSE(DrawEdge(s.dc(), nullptr, EDGE_RAISED, BF_RECT));
}

TEST(GdiEdge, RaisedFrameIsTwoPixelsOfLightAndShadow) {
    // L light, D dark grey, W white, G grey, . untouched.
    const char* expected[] = {
        "LLLLLD",
        "LWWWGD",
        "LW..GD",
        "LGGGGD",
        "DDDDDD",
    };
    // Anything other than the four letters, the untouched '.' included, maps to black, the colour
    // the bitmap was filled with.
    auto colour = [](char c) -> DWORD {
        switch (c) {
        case 'L': return 0xE0E0E0;
        case 'D': return 0x404040;
        case 'W': return 0xFFFFFF;
        case 'G': return 0x808080;
        default: return 0x000000;
        }
    };
    for (Format format : {Format::Dib24Up, Format::Compatible}) {
        SCOPED_TRACE(FormatName(format));
        Surface s(format, 8, 7);
        s.Fill([](int, int) { return 0u; });
        // The 6 x 5 rectangle sits at (1, 1), so row y and column x read expected[y − 1][x − 1];
        // pixels outside must stay black.
        RECT r = {1, 1, 7, 6};
        ASSERT_TRUE(DrawEdge(s.dc(), &r, EDGE_RAISED, BF_RECT));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= 1 && x < 7 && y >= 1 && y < 6;
                EXPECT_EQ(s.Get(x, y), inside ? colour(expected[y - 1][x - 1]) : 0u) << x << "," << y;
            }
    }
}

}  // namespace
