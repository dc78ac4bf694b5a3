// SPDX-License-Identifier: MIT
// The decoder module, through cImage::Load of BMP and GIF files: every BMP variant,
// GIF interlacing and transparency, the shrink to 1000 x 1000, and hostile files.
#include "Fixtures.h"
#include "ImageFiles.h"
#include "pictures/cImage.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fixtures;

namespace {

const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

class DecoderTest : public NoLeakTest {
protected:
    // Loads bytes as name; the pixels of the picture, empty when there is none.
    std::vector<uint32_t> Decode(const Bytes& bytes, int& width, int& height, const char* name = "t.bmp") {
        cImage image;
        EXPECT_TRUE(image.Load(WriteBytes(folder, name, bytes).c_str(), 240, 320));
        return ReadBitmap(image.Bitmap, width, height);
    }
    bool Decodes(const Bytes& bytes, const char* name = "t.bmp") {
        int width, height;
        return !Decode(bytes, width, height, name).empty();
    }
    TempFolder folder;
};

TEST_F(DecoderTest, EveryBmpVariantGivesThePicture) {
    // 5 x 3 so that rows need padding at every depth; colours by position.
    const int W = 5, H = 3;
    auto index = [](int x, int y) { return (x + 2 * y) % 4; };
    struct Case {
        const char* name;
        BmpForm form;
        int colours;  // palette entries the depth can use
    } cases[] = {
        {"1-bit", {1}, 2},
        {"4-bit", {4}, 4},
        {"8-bit", {8}, 4},
        {"16-bit 555", {16}, 4},
        {"16-bit 565 bitfields", {16, BmpForm::Bitfields}, 4},
        {"24-bit", {24}, 4},
        {"32-bit", {32}, 4},
        {"32-bit bitfields", {32, BmpForm::Bitfields}, 4},
        {"32-bit, alpha ignored", {32, BmpForm::Plain, false, false, 0x40}, 4},
        {"RLE8", {8, BmpForm::Rle}, 4},
        {"RLE4", {4, BmpForm::Rle}, 4},
        {"top-down", {24, BmpForm::Plain, true}, 4},
        {"top-down 8-bit", {8, BmpForm::Plain, true}, 4},
        {"OS/2 8-bit", {8, BmpForm::Plain, false, true}, 4},
        {"OS/2 24-bit", {24, BmpForm::Plain, false, true}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> palette(kPalette.begin(), kPalette.begin() + c.colours);
        auto limited = [&](int x, int y) { return index(x, y) % c.colours; };
        int width, height;
        auto pixels = Decode(MakeBmp(W, H, c.form, palette, limited), width, height);
        ASSERT_EQ(width, W);
        ASSERT_EQ(height, H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) EXPECT_EQ(pixels[y * W + x], palette[limited(x, y)]) << x << "," << y;
    }
}

TEST_F(DecoderTest, GifRowsComeOutInPlaceInterlacedOrNot) {
    // 3 x 19: every row its own colour, so a row out of place shows.
    std::vector<uint32_t> palette;
    for (int y = 0; y < 19; y++) palette.push_back(static_cast<uint32_t>(y * 13) << 16 | 0x40);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        int width, height;
        auto pixels = Decode(MakeGif(3, 19, palette, [](int, int y) { return y; }, interlaced), width, height, "t.gif");
        ASSERT_EQ(width, 3);
        ASSERT_EQ(height, 19);
        for (int y = 0; y < 19; y++) EXPECT_EQ(pixels[y * 3 + 1], palette[y]) << "row " << y;
    }
}

TEST_F(DecoderTest, GifTransparentPixelsAreBlack) {
    int width, height;
    auto pixels = Decode(MakeGif(4, 2, kPalette, [](int x, int) { return x; }, false, 2), width, height, "t.gif");
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[0], 0xFF0000u);
    EXPECT_EQ(pixels[1], 0x00FF00u);
    EXPECT_EQ(pixels[2], 0u);
    EXPECT_EQ(pixels[3], 0xFFFFFFu);
}

TEST_F(DecoderTest, AGifScreenWithoutAreaShowsTheFrame) {
    Bytes gif = MakeGif(4, 2, kPalette, [](int x, int) { return x; }, false);
    Put16(gif, 8, 0);  // logical screen height 0
    int width, height;
    auto pixels = Decode(gif, width, height, "t.gif");
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 2);
    EXPECT_EQ(pixels[3], 0xFFFFFFu);
}

TEST_F(DecoderTest, LargePicturesShrinkToFitKeepingTheirShape) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{1000, 1000, 1000, 1000}, {2000, 10, 1000, 5}, {1500, 3000, 500, 1000}, {1001, 999, 1000, 998}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        cImage image;
        Bytes bmp = MakeBmp(c.width, c.height, BmpForm{1}, {0, 0xFFFFFF}, [](int x, int y) { return (x + y) & 1; });
        ASSERT_TRUE(image.Load(WriteBytes(folder, "big.bmp", bmp).c_str(), 240, 320));
        EXPECT_EQ(image.GetWidth(), c.expectedWidth);
        EXPECT_EQ(image.GetHeight(), c.expectedHeight);
    }
}

TEST_F(DecoderTest, ShrinkingAveragesInsteadOfAliasing) {
    // A one-pixel checkerboard halved is flat grey, not black or white, within the few
    // levels StretchBlt's kernel gives.
    int width, height;
    auto pixels = Decode(MakeBmp(2000, 2000, BmpForm{1}, {0, 0xFFFFFF}, [](int x, int y) { return (x + y) & 1; }),
                         width, height);
    ASSERT_EQ(width, 1000);
    for (int i : {0, 999, 500 * 1000 + 321, 999 * 1000 + 999}) EXPECT_LE(ChannelDistance(pixels[i], 0x808080), 8);
}

TEST_F(DecoderTest, ShrunkPicturesAreStretchBltsPixels) {
    // 1300 x 41 of scattered colours shrinks to 1000 x 32: the pixels StretchBlt draws from
    // the whole picture, whichever order the file gives the rows in.
    const int W = 1300, H = 41, w = 1000, h = 32;
    std::vector<uint32_t> palette;
    for (int i = 0; i < 64; i++) palette.push_back(static_cast<uint32_t>(i * 0x3F1A77) & 0xFFFFFF);
    auto index = [](int x, int y) { return (x * 7 + y * 13 + x * y) % 64; };
    BITMAPINFO info{};
    // The whole picture as the decoder holds it: 24 bits a pixel (W * 3 is a multiple of 4).
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP whole = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(whole);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) std::memcpy(static_cast<uint8_t*>(bits) + (y * W + x) * 3, &palette[index(x, y)], 3);
    info.bmiHeader.biWidth = w, info.bmiHeader.biHeight = -h, info.bmiHeader.biBitCount = 32;
    HBITMAP shrunk = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, whole), oldTo = SelectObject(to, shrunk);
    ASSERT_TRUE(StretchBlt(to, 0, 0, w, h, from, 0, 0, W, H, SRCCOPY));
    const std::vector<uint32_t> expected(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + w * h);
    SelectObject(from, oldFrom), SelectObject(to, oldTo);
    DeleteDC(from), DeleteDC(to), DeleteObject(whole), DeleteObject(shrunk);

    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {{"t.bmp", MakeBmp(W, H, BmpForm{8}, palette, index)},
                 {"t.gif", MakeGif(W, H, palette, index, false)},
                 {"i.gif", MakeGif(W, H, palette, index, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width, height;
        auto pixels = Decode(c.file, width, height, c.name);
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
        for (int i = 0; i < w * h; i++) ASSERT_EQ(pixels[i] & 0xFFFFFF, expected[i] & 0xFFFFFF) << i % w << "," << i / w;
    }
}

TEST_F(DecoderTest, HostileFilesFailWithoutAPicture) {
    const Bytes bmp = MakeBmp(8, 8, BmpForm{8}, kPalette, [](int x, int y) { return (x + y) % 4; });
    const Bytes gif = MakeGif(8, 8, kPalette, [](int x, int) { return x % 4; }, true);
    auto patched = [](Bytes b, size_t at, uint32_t value, int size = 4) {
        if (size == 4)
            Put32(b, at, value);
        else
            Put16(b, at, value);
        return b;
    };
    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); };
    struct Case {
        const char* name;
        Bytes bytes;
        const char* file;
    } cases[] = {
        {"empty", {}, "e.bmp"},
        {"not an image", {'P', 'K', 3, 4, 0, 0, 0, 0}, "z.bmp"},
        {"BMP 100000 x 100000", patched(patched(bmp, 18, 100000), 22, 100000), "h.bmp"},
        {"BMP rows missing", cut(bmp, bmp.size() - 10), "s.bmp"},
        {"BMP header only", cut(bmp, 30), "c.bmp"},
        {"BMP pixels past the end", patched(bmp, 10, 0x7FFFFFF0), "o.bmp"},
        {"BMP zero width", patched(bmp, 18, 0), "w.bmp"},
        {"BMP 7 bits", patched(bmp, 28, 7, 2), "b.bmp"},
        {"BMP unknown compression", patched(bmp, 30, 9), "u.bmp"},
        {"BMP header size huge", patched(bmp, 14, 0xFFFFFFF0), "z2.bmp"},
        {"GIF 65535 x 65535", patched(patched(gif, 6, 0xFFFF, 2), 8, 0xFFFF, 2), "h.gif"},
        {"GIF cut short", cut(gif, gif.size() - 12), "c.gif"},
        {"GIF header only", cut(gif, 13), "h2.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decodes(c.bytes, c.file));
    }
}

// Files that stay within bounds however they decode: no crash, nothing out of bounds.
TEST_F(DecoderTest, MalformedPixelDataIsHarmless) {
    // An 8-bit BMP of 2 colours whose pixels index 200.
    Bytes outOfPalette = MakeBmp(4, 2, BmpForm{8}, {0x123456, 0x654321}, [](int, int) { return 1; });
    for (size_t i = outOfPalette.size() - 16; i < outOfPalette.size(); i++) outOfPalette[i] = 200;
    // RLE8 runs that go past the row end and past the last row.
    Bytes runs = MakeBmp(4, 2, BmpForm{8, BmpForm::Rle}, kPalette, [](int, int) { return 1; });
    size_t pixels = runs.size() - 2;
    runs.resize(pixels);
    for (int i = 0; i < 6; i++) runs.insert(runs.end(), {250, 1});
    runs.insert(runs.end(), {0, 2, 200, 200, 0, 1});  // a delta far outside
    // A GIF whose frame sits outside its screen, with indexes past its palette.
    Bytes offscreen = MakeGif(4, 4, {0xFF0000, 0x00FF00}, [](int x, int) { return x; }, false);
    Put16(offscreen, 6, 2);  // the screen shrinks to 2 x 4
    for (const auto& [name, bytes, file] : {std::tuple{"palette", outOfPalette, "p.bmp"},
                                            std::tuple{"runs", runs, "r.bmp"},
                                            std::tuple{"offscreen", offscreen, "o.gif"}}) {
        SCOPED_TRACE(name);
        int width, height;
        auto decoded = Decode(bytes, width, height, file);
        if (!decoded.empty()) {
            EXPECT_EQ(decoded.size(), static_cast<size_t>(width) * height);
        }
    }
}

}  // namespace
