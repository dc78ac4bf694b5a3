// SPDX-License-Identifier: MIT
// Photos shown upright by the orientation their camera recorded in the EXIF block.
#include "Fixtures.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

using namespace fixtures;

namespace {

const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The bytes of a literal, inner zeros included, without its terminator.
template <size_t N>
Bytes Text(const char (&text)[N]) {
    return Bytes(text, text + N - 1);
}
const Bytes kXmp = Text("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");

// Colours of the four quadrants of a stored picture, top-left, top-right,
// bottom-left, bottom-right.
struct Quadrants {
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
    uint32_t At(int x, int y, int width, int height) const {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
    }
};
// Upright, every photo below shows red, green / blue, white.
const Quadrants kUpright{kRed, kGreen, kBlue, kWhite};

class OrientationTest : public NoLeakTest {
protected:
    // A JPEG of width x height whose quadrants have the given colours, tagged with
    // the EXIF block (none when empty).
    static Bytes Jpeg(int width, int height, const Quadrants& stored) {
        return MakeJpeg(width, height, [&](int x, int y) { return stored.At(x, y, width, height); },
                        JpegKind::Colour, 100);
    }
    TempFolder folder;
};

// A 64 x 32 picture (quadrants on block edges, so colours stay clean) stored as each
// orientation would store it, with its padding of 4 where the turn takes it.
TEST_F(OrientationTest, EveryOrientationShowsThePictureUprightWithItsPadding) {
    struct Case {
        const char* name;
        int orientation;
        Quadrants stored;  // the stored picture, 64 x 32, or 32 x 64 from 5 on
        int left, top;     // where the 64 x 32 lands in the 68 x 36 picture
        bool littleEndian;
        bool afterXmp;     // another APP1 segment comes first
    } cases[] = {
        {"1 as stored", 1, {kRed, kGreen, kBlue, kWhite}, 0, 0, false, false},
        {"2 mirrored left-right", 2, {kGreen, kRed, kWhite, kBlue}, 4, 0, true, false},
        {"3 half turn", 3, {kWhite, kBlue, kGreen, kRed}, 4, 4, false, false},
        {"4 mirrored top-bottom", 4, {kBlue, kWhite, kRed, kGreen}, 0, 4, true, false},
        {"5 transposed", 5, {kRed, kBlue, kGreen, kWhite}, 0, 0, false, false},
        {"6 clockwise", 6, {kGreen, kWhite, kRed, kBlue}, 4, 0, true, false},
        {"6 after XMP", 6, {kGreen, kWhite, kRed, kBlue}, 4, 0, false, true},
        {"7 transverse", 7, {kWhite, kGreen, kBlue, kRed}, 4, 4, false, false},
        {"8 counter-clockwise", 8, {kBlue, kRed, kWhite, kGreen}, 0, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool swapped = c.orientation >= 5;
        Bytes exif = ExifBlock({c.orientation, c.littleEndian});
        Bytes jpeg = WithApp1(Jpeg(swapped ? 32 : 64, swapped ? 64 : 32, c.stored), exif);
        if (c.afterXmp) jpeg = WithApp1(jpeg, kXmp);
        cImage image;
        ASSERT_TRUE(image.Load(WriteBytes(folder, "o.jpg", jpeg).c_str(), 240, 320));
        int width, height;
        auto pixels = ReadBitmap(image.Bitmap, width, height);
        ASSERT_EQ(width, 68);
        ASSERT_EQ(height, 36);
        int wrong = 0;
        for (int y = 0; y < 36; y++)
            for (int x = 0; x < 68; x++) {
                bool inside = x >= c.left && x < c.left + 64 && y >= c.top && y < c.top + 32;
                // Colour is stored at half resolution, so it blurs across the quadrants' edges.
                if (inside && (std::abs(x - c.left - 32) <= 2 || std::abs(y - c.top - 16) <= 2)) continue;
                uint32_t expected = inside ? kUpright.At(x - c.left, y - c.top, 64, 32) : 0;
                if (ChannelDistance(pixels[y * 68 + x], expected) > 24 && wrong++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixels[y * 68 + x];
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The loader's picture of a JPEG as it was made before orientations were read: the
// library's B,G,R rows at 1/scale, top-left in a zeroed, padded, bottom-up DIB.
Bytes PlainDecode(const Bytes& jpeg, int scale, int& width, int& height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.scale_denom = scale;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width / 4 * 4 + 4);
    height = static_cast<int>(info.output_height / 4 * 4 + 4);
    Bytes dib(static_cast<size_t>(width) * height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &dib[static_cast<size_t>(height - 1 - info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return dib;
}

// Files that record no usable orientation decode to the very bytes a file without an
// EXIF block gives; a damaged block never stops the photo.
TEST_F(OrientationTest, NoUsableOrientationLeavesThePictureAsItWas) {
    Bytes exif = ExifBlock({6});
    struct Case {
        const char* name;
        Bytes app1;
        bool segment = true;  // false: the file has no APP1 segment
    } cases[] = {
        {"no EXIF block", {}, false},
        {"orientation 1", ExifBlock({1})},
        {"orientation 0", ExifBlock({0})},
        {"orientation 9", ExifBlock({9, true})},
        {"orientation 65535", ExifBlock({0xFFFF})},
        {"a LONG, not a SHORT", ExifBlock({6, false, 0x0112, 4})},
        {"values outside the block", ExifBlock({0x7FF0, false, 0x0112, 3, 3})},
        {"only in the thumbnail's directory", ExifBlock({6, false, 0x0112, 3, 1, true})},
        {"another tag", ExifBlock({6, false, 0x0110})},
        {"cut in the entry", Bytes(exif.begin(), exif.begin() + 22)},
        {"cut after the header", Bytes(exif.begin(), exif.begin() + 10)},
        {"only the EXIF name", Text("Exif\0")},
        {"empty", {}},
        {"XMP", kXmp},
        {"noise after the EXIF name", Text("Exif\0\0\xFF\x13\x00\x2A garbage \x01\x12")},
    };
    // Noise makes every byte count; the 200 x 150 photo is decoded at 1/4 for 40 x 40.
    Bytes plain = MakeJpeg(200, 150, [](int x, int y) { return (x * 7919u + y * 104729u) * 2654435761u; });
    int width, height;
    const Bytes expected = PlainDecode(plain, 4, width, height);
    ASSERT_EQ(width, 52);
    ASSERT_EQ(height, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.segment ? WithApp1(plain, c.app1) : plain;
        cImage image;
        ASSERT_TRUE(image.Load(WriteBytes(folder, "u.jpg", file).c_str(), 40, 40));
        BITMAP info{};
        ASSERT_TRUE(GetObjectW(image.Bitmap, sizeof(info), &info));
        ASSERT_EQ(info.bmWidth, width);
        ASSERT_EQ(info.bmHeight, height);
        EXPECT_EQ(std::memcmp(info.bmBits, expected.data(), expected.size()), 0);
    }
}

// A phone's portrait photo, stored on its side with orientation 6 or 8, looks on
// either screen as a photo stored upright does: upright on a portrait screen, turned
// with the screen on a landscape one, and upright between bars when nothing turns.
TEST_F(OrientationTest, PortraitPhonePhotosStandUpOnEitherScreen) {
    struct Screen {
        const char* name;
        int width, height;
        bool autoRotate;
        // The photo's red, green, blue and white quadrants are found around these points.
        POINT red, green, blue, white;
    } screens[] = {
        {"portrait", 240, 320, true, {60, 80}, {180, 80}, {60, 230}, {180, 230}},
        {"landscape, turned", 320, 240, true, {80, 180}, {80, 60}, {240, 180}, {240, 60}},
        {"landscape, not turned", 320, 240, false, {110, 60}, {210, 60}, {110, 180}, {210, 180}},
    };
    struct Stored {
        const char* name;
        int width, height;
        Quadrants stored;
        int orientation;  // 0: no EXIF block
    } photos[] = {
        {"stored upright", 64, 96, kUpright, 0},
        {"orientation 6", 96, 64, {kGreen, kWhite, kRed, kBlue}, 6},
        {"orientation 8", 96, 64, {kBlue, kRed, kWhite, kGreen}, 8},
    };
    for (const Stored& photo : photos) {
        Bytes jpeg = Jpeg(photo.width, photo.height, photo.stored);
        if (photo.orientation) jpeg = WithApp1(jpeg, ExifBlock({photo.orientation}));
        std::string path = WriteBytes(folder, "phone.jpg", jpeg);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(testing::Message() << photo.name << " on " << screen.name);
            cImage image;
            image.SetAutoRotate(screen.autoRotate);
            ASSERT_TRUE(image.Load(path.c_str(), screen.width, screen.height));
            HDC rendering = image.Render(nullptr, screen.width, screen.height);
            ASSERT_TRUE(rendering);
            auto pixels = ReadDC(rendering, screen.width, screen.height);
            auto at = [&](POINT p) { return pixels[p.y * screen.width + p.x]; };
            EXPECT_LE(ChannelDistance(at(screen.red), kRed), 24);
            EXPECT_LE(ChannelDistance(at(screen.green), kGreen), 24);
            EXPECT_LE(ChannelDistance(at(screen.blue), kBlue), 24);
            EXPECT_LE(ChannelDistance(at(screen.white), kWhite), 24);
        }
    }
}

}  // namespace
