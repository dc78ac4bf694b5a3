// SPDX-License-Identifier: MIT
// The quarter turn and the fitted, cached rendering.
#include "Fixtures.h"
#include "pictures/cImage.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Every pixel of its own colour.
uint32_t Distinct(int x, int y) { return static_cast<uint32_t>(0x010000 + x * 256 + y); }

class RenderTest : public NoLeakTest {};

TEST_F(RenderTest, TurnCutsToEightsAndTurnsCounterClockwise) {
    // 21 x 139 is cut to 16 x 136: tall enough to be turned in several bands.
    cImage image;
    image.Bitmap = MakeDib(21, 139, Distinct);
    image.Rotate();
    int width, height;
    auto turned = ReadBitmap(image.Bitmap, width, height);
    ASSERT_EQ(width, 136);
    ASSERT_EQ(height, 16);
    // The top edge becomes the left edge: (x, y) lands at column y, row 15 - x.
    for (int y = 0; y < 136; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(turned[(15 - x) * 136 + y], Distinct(x, y)) << x << "," << y;
}

TEST_F(RenderTest, FourTurnsGiveThePictureBack) {
    cImage image;
    image.Bitmap = MakeDib(40, 24, Distinct);
    for (int i = 0; i < 4; i++) image.Rotate();
    int width, height;
    auto pixels = ReadBitmap(image.Bitmap, width, height);
    ASSERT_EQ(width, 40);
    ASSERT_EQ(height, 24);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 40; x++) ASSERT_EQ(pixels[y * 40 + x], Distinct(x, y));
}

TEST_F(RenderTest, APictureUnderEightPixelsStaysUnturned) {
    for (auto [w, h] : {std::pair{7, 40}, std::pair{40, 7}, std::pair{1, 1}}) {
        cImage image;
        image.Bitmap = MakeDib(w, h, Distinct);
        HBITMAP before = image.Bitmap;
        image.Rotate();
        EXPECT_EQ(image.Bitmap, before);
        EXPECT_EQ(image.GetWidth(), w);
    }
    cImage none;
    none.Rotate();
    EXPECT_EQ(none.Bitmap, nullptr);
}

// Where the picture lands in a rendering: the first and last columns and rows that
// are not black.
struct Placement {
    int left, top, right, bottom;
};

Placement Place(HDC dc, int width, int height) {
    auto pixels = ReadDC(dc, width, height);
    Placement p{width, height, -1, -1};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (pixels[y * width + x]) {
                p.left = std::min(p.left, x), p.right = std::max(p.right, x);
                p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
            }
    return p;
}

TEST_F(RenderTest, PicturesFitAndCentreOnBlack) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        bool autoRotate;
        int width, height;
        Placement expected;
        int turnedWidth;  // the picture's width after rendering
    } cases[] = {
        {"turned to fill exactly", 644, 484, true, 240, 320, {0, 0, 239, 319}, 480},
        {"height fills, one black column", 644, 484, true, 320, 240, {0, 0, 318, 239}, 644},
        {"square target: width fills", 404, 304, true, 240, 240, {0, 30, 239, 209}, 404},
        {"portrait upright on landscape", 300, 400, false, 320, 240, {70, 0, 249, 239}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        image.SetAutoRotate(c.autoRotate);
        image.Bitmap = MakeDib(c.pictureWidth, c.pictureHeight, [](int, int) { return 0x30A050u; });
        HDC dc = image.Render(nullptr, c.width, c.height);
        ASSERT_NE(dc, nullptr);
        Placement p = Place(dc, c.width, c.height);
        EXPECT_EQ(p.left, c.expected.left);
        EXPECT_EQ(p.top, c.expected.top);
        EXPECT_EQ(p.right, c.expected.right);
        EXPECT_EQ(p.bottom, c.expected.bottom);
        EXPECT_EQ(image.GetWidth(), c.turnedWidth);
    }
}

TEST_F(RenderTest, TheRenderingIsCachedPerSize) {
    cImage image;
    image.Bitmap = MakeDib(64, 48, [](int, int) { return 0xFFFFFFu; });
    HDC first = image.Render(nullptr, 32, 24);
    ASSERT_NE(first, nullptr);
    // Mark the cache: a second call with the same size must not redraw it.
    BitBlt(first, 0, 0, 1, 1, first, 0, 0, BLACKNESS);
    EXPECT_EQ(image.Render(nullptr, 32, 24), first);
    EXPECT_EQ(ReadDC(first, 32, 24)[0], 0u);
    // Another size rebuilds it.
    HDC second = image.Render(nullptr, 40, 30);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ReadDC(second, 40, 30)[0], 0xFFFFFFu);
    EXPECT_EQ(image.RenderWidth, 40);
    // Release drops the cache with the picture.
    image.Release();
    EXPECT_EQ(image.RenderDC, nullptr);
    EXPECT_EQ(image.Bitmap, nullptr);
}

TEST_F(RenderTest, NoPictureRendersBlack) {
    cImage image;
    HDC dc = image.Render(nullptr, 30, 20);
    ASSERT_NE(dc, nullptr);
    auto pixels = ReadDC(dc, 30, 20);
    ASSERT_EQ(pixels.size(), 600u);
    for (uint32_t p : pixels) ASSERT_EQ(p, 0u);
    EXPECT_EQ(image.Render(nullptr, 30, 20), dc);
}

TEST_F(RenderTest, ATurnIsMadeOnceAndKept) {
    cImage image;
    image.SetAutoRotate(true);
    image.Bitmap = MakeDib(80, 40, Distinct);
    image.Render(nullptr, 20, 40);
    EXPECT_EQ(image.GetWidth(), 40);
    HBITMAP turned = image.Bitmap;
    image.Render(nullptr, 30, 60);  // same orientation: no new turn
    EXPECT_EQ(image.Bitmap, turned);
    image.Render(nullptr, 60, 30);  // landscape again: turned once more
    EXPECT_EQ(image.GetWidth(), 80);
}

// A screen turned to portrait and back: the picture comes back upright, as it was
// loaded, and turns counter-clockwise again for the next portrait screen.
TEST_F(RenderTest, TurningBackShowsThePictureAsLoaded) {
    cImage image;
    image.SetAutoRotate(true);
    image.Bitmap = MakeDib(80, 40, Distinct);
    int width, height;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        image.Render(nullptr, 20, 40);
        auto turned = ReadBitmap(image.Bitmap, width, height);
        ASSERT_EQ(width, 40);
        ASSERT_EQ(height, 80);
        EXPECT_EQ(turned[79 * 40], Distinct(0, 0));  // the top-left corner went to the bottom-left
        image.Render(nullptr, 60, 30);
        auto upright = ReadBitmap(image.Bitmap, width, height);
        ASSERT_EQ(width, 80);
        ASSERT_EQ(height, 40);
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 80; x++) ASSERT_EQ(upright[y * 80 + x], Distinct(x, y)) << x << "," << y;
    }
    // A new picture starts unturned: its first portrait screen turns it counter-clockwise.
    image.Render(nullptr, 20, 40);
    image.Release();
    image.Bitmap = MakeDib(80, 40, Distinct);
    image.Render(nullptr, 20, 40);
    EXPECT_EQ(ReadBitmap(image.Bitmap, width, height)[79 * 40], Distinct(0, 0));
}

}  // namespace
