// SPDX-License-Identifier: MIT
// A photo prepared on another thread loads and renders exactly as the usual load.
#include "Fixtures.h"
#include "pictures/DecoderModule.h"
#include "pictures/PreparedPhoto.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace fixtures;

namespace {

class PreparedPhotoTest : public NoLeakTest {};

// Red steps 13 per column, green 7 per row and blue 5 per diagonal, each wrapped to a byte: x = 20
// gives red 260 & 0xFF = 4. Neighbouring pixels therefore always differ, and any shift or turn
// shows.
uint32_t Texture(int x, int y) { return static_cast<uint32_t>((x * 13 & 0xFF) << 16 | (y * 7 & 0xFF) << 8 | ((x + y) * 5 & 0xFF)); }

// Empty vectors stand for a missing bitmap or rendering, and width and height stay 0 when there is
// no bitmap.
struct Result {
    int width = 0, height = 0;
    std::vector<uint32_t> picture, rendering;
};

Result Shown(cImage& image, int width, int height) {
    Result result;
    HDC rendering = image.Render(nullptr, width, height);
    // Settle comes between Render and the reads for both loads alike, so the two Results are taken
    // at the same point.
    image.Settle();
    if (image.Bitmap) result.picture = ReadBitmap(image.Bitmap, result.width, result.height);
    if (rendering) result.rendering = ReadDC(rendering, width, height);
    return result;
}

// The photo prepared and loaded ahead gives the picture and rendering of the usual load.
void ExpectAsUsual(const std::string& path, int targetWidth, int targetHeight, bool autoRotate) {
    cImage usual;
    usual.SetAutoRotate(autoRotate);
    ASSERT_TRUE(usual.Load(path.c_str(), targetWidth, targetHeight));
    const Result want = Shown(usual, targetWidth, targetHeight);
    // An empty expected picture would let the comparisons below pass on nothing.
    ASSERT_FALSE(want.picture.empty());

    PreparedPhoto prepared;
    // No stop flag is passed here; the last test shows a flag that stops preparation.
    ASSERT_TRUE(PreparePhoto(path.c_str(), targetWidth, targetHeight, autoRotate, nullptr, prepared));
    cImage ahead;
    // Both loads get the same autoRotate, since it decides whether the picture is turned for the
    // screen.
    ahead.SetAutoRotate(autoRotate);
    ASSERT_TRUE(ahead.LoadPrepared(prepared));
    const Result got = Shown(ahead, targetWidth, targetHeight);
    EXPECT_EQ(want.width, got.width);
    EXPECT_EQ(want.height, got.height);
    // Equality is exact, pixel for pixel, with no tolerance.
    EXPECT_TRUE(want.picture == got.picture);
    EXPECT_TRUE(want.rendering == got.rendering);
}

TEST_F(PreparedPhotoTest, LoadAndRenderingAreThoseOfTheUsualLoad) {
    TempFolder folder;
    struct Case {
        const char* what;
        int width, height;  // the photo as stored
        int orientation;    // recorded by the camera; 1 none
        int targetWidth, targetHeight;
        bool autoRotate;
    } cases[] = {
        // Prepared while they are decoded:
        {"shrunk by the decoder and the scaler", 1600, 1200, 1, 320, 240, true},
        {"shrunk in many stretches of rows", 700, 1000, 1, 240, 320, true},
        {"enlarged", 90, 120, 1, 240, 320, true},
        {"square target, bars above and below", 300, 200, 1, 240, 240, false},
        // Decoded whole and turned:
        {"turned for the screen", 640, 480, 1, 240, 320, true},
        {"stored on its side", 200, 300, 6, 320, 240, false},
        {"stored upside down and turned for the screen", 400, 300, 3, 240, 320, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes jpeg = MakeJpeg(c.width, c.height, Texture);
        // Orientation 1 leaves the JPEG without an Exif block.
        if (c.orientation != 1) jpeg = WithApp1(jpeg, ExifBlock({c.orientation}));
        const std::string path = WriteBytes(folder, std::string(c.what) + ".jpg", jpeg);

        ExpectAsUsual(path, c.targetWidth, c.targetHeight, c.autoRotate);
    }
}

// Every other format comes from the decoder module, shrunk there and fitted here, or
// turned upright there and for the screen here.
TEST_F(PreparedPhotoTest, EveryFormatLoadsAndRendersAsTheUsualLoad) {
    // The cases below go through the decoder module, so the test stops unless it is ready.
    ASSERT_TRUE(ReadyDecoderModule());
    TempFolder folder;
    struct Case {
        const char* name;
        int width, height;
        const char* command;  // makes {out} from the picture as {in}, a PPM
        int targetWidth, targetHeight;
        bool autoRotate;
    } cases[] = {
        {"large.bmp", 1600, 1200, "convert {in} BMP3:{out}", 320, 240, true},  // shrunk twice
        {"small.gif", 90, 60, "convert {in} {out}", 240, 320, false},         // enlarged
        {"photo.png", 500, 400, "convert {in} {out}", 240, 320, true},        // turned for the screen
        {"stored-on-its-side.tif", 300, 200, "convert {in} -orient RightTop {out}", 320, 240, false},
        {"threads.jxl", 1200, 800, "convert {in} {out}.png && cjxl {out}.png {out} -d 1", 320, 180, false},
        {"renamed-download.jpg", 500, 400, "convert {in} PNG:{out}", 240, 320, false},  // a PNG by its bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ppm holds the source picture, and path is the file in the case's format, named as the
        // case.
        const std::string ppm = folder / (std::string(c.name) + ".ppm"), path = folder / c.name;
        {
            std::ofstream out(ppm, std::ios::binary);
            // This is a binary PPM: P6, then width and height, then a maximum of 255, then three
            // bytes per pixel with rows top to bottom.
            out << "P6\n" << c.width << " " << c.height << "\n255\n";
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const uint32_t rgb = Texture(x, y);
                    // Each cast keeps the low byte, so rgb >> 16 writes red, rgb >> 8 writes green
                    // and rgb writes blue.
                    out.put(static_cast<char>(rgb >> 16)).put(static_cast<char>(rgb >> 8)).put(static_cast<char>(rgb));
                }
        }
        std::string command = c.command;
        // Every {in} and {out} is replaced, and the search resumes after the inserted value so
        // that a path containing a key is not replaced again. In the JXL case all three {out}
        // become path.
        for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", ppm}, {"{out}", path}})
            for (size_t at = command.find(key); at != std::string::npos; at = command.find(key, at + value.size()))
                command.replace(at, key.size(), value);
        // The tools' output is silenced; a nonzero exit fails the case and shows the command.
        ASSERT_EQ(0, std::system((command + " >/dev/null 2>&1").c_str())) << command;

        ExpectAsUsual(path, c.targetWidth, c.targetHeight, c.autoRotate);
    }
}

// Each case here must make PreparePhoto return false and print nothing, which leaves the photo to
// the usual load.
TEST_F(PreparedPhotoTest, PhotosThatTakeTheUsualWayAreNotPrepared) {
    ASSERT_TRUE(ReadyDecoderModule());
    TempFolder folder;
    const Bytes jpeg = MakeJpeg(64, 48, Texture);
    // This is the first half of a valid JPEG, which serves as the case for a decoder warning.
    const std::string truncated = WriteBytes(folder, "truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    const std::string exact = WriteBytes(folder, "exact.jpg", MakeJpeg(236, 316, Texture));  // 240 x 320 padded
    struct Case {
        const char* what;
        std::string path;
        int width, height;
    } cases[] = {
        {"not a photo's name", WriteBytes(folder, "photo.txt", jpeg), 240, 320},
        {"not what its name says", WriteBytes(folder, "photo.png", jpeg), 240, 320},
        {"missing", folder / "missing.jpg", 240, 320},
        {"a decoder warning", truncated, 240, 320},
        {"shown at its own size", exact, 240, 320},
        {"no target", WriteBytes(folder, "photo.jpg", jpeg), 0, 0},
    };
    for (const Case& c : cases) {
        PreparedPhoto prepared;
        // stderr is captured around each call to check that preparing prints nothing.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PreparePhoto(c.path.c_str(), c.width, c.height, true, nullptr, prepared)) << c.what;
        // Whatever the decoder has to say is said by the usual load, once.
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.what;
    }
    // stop is already true before the call, so preparing exact at 120 x 160, which is not its own
    // size, still returns false.
    std::atomic<bool> stop{true};
    PreparedPhoto prepared;
    EXPECT_FALSE(PreparePhoto(exact.c_str(), 120, 160, true, &stop, prepared)) << "stopped";
}

}  // namespace
