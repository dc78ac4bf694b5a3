// SPDX-License-Identifier: MIT
// Loading photos: scale choice, the DIB's layout, file-name routing, bad files and the
// missing decoder module.
#include "Fixtures.h"
#include "ImageFiles.h"
#include "SpecialFiles.h"
#include "Unprivileged.h"
#include "WideText.h"
#include "pictures/cImage.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace fixtures;

namespace {

uint32_t Quadrants(int x, int y, int width, int height) {
    bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
}

class LoadTest : public NoLeakTest {
protected:
    std::string Jpeg(const std::string& name, int width, int height, JpegKind kind = JpegKind::Colour) {
        return WriteBytes(folder, name, MakeJpeg(width, height, [&](int x, int y) { return Quadrants(x, y, width, height); }, kind));
    }
    TempFolder folder;
};

TEST_F(LoadTest, ScaleFollowsTheRatioOfImageToTarget) {
    struct Case {
        int width, height, targetWidth, targetHeight, pictureWidth, pictureHeight;
    } cases[] = {
        {640, 480, 240, 320, 644, 484},     // ratio 2: full size
        {1600, 1200, 240, 320, 404, 304},   // ratio 5: 1/4
        {1280, 960, 240, 320, 644, 484},    // ratio 4: 1/2
        {100, 100, 240, 320, 104, 104},     // ratio 0
        {2592, 1944, 240, 320, 652, 488},   // ratio 8: 1/4
        {641, 481, 240, 320, 644, 484},     // padding to the next multiple of 4
        {1280, 960, 0, 0, 644, 484},        // 0 x 0: the 240 x 320 screen
        {1280, 960, -5, -1, 644, 484},      // negative: the screen too
        {2700, 10, 300, 200, 340, 4},       // ratio 9: 1/8, sizes rounded up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " for " << c.targetWidth << "x" << c.targetHeight);
        cImage image;
        ASSERT_TRUE(image.Load(Jpeg("a.jpg", c.width, c.height).c_str(), c.targetWidth, c.targetHeight));
        EXPECT_EQ(image.GetWidth(), c.pictureWidth);
        EXPECT_EQ(image.GetHeight(), c.pictureHeight);
    }
}

// A photo passed in a burst is decoded at the fewest eighths that still cover its fitted
// place, either way up (the screen may turn it), and never finer than the load.
TEST_F(LoadTest, APreviewDecodesAtTheSmallestScaleThatCovers) {
    struct Case {
        int width, height, targetWidth, targetHeight, pictureWidth, pictureHeight;
    } cases[] = {
        {640, 480, 240, 320, 324, 244},     // 4/8 where the load takes all
        {1600, 1200, 240, 320, 404, 304},   // 2/8: the load's 1/4 already covers
        {2592, 1944, 240, 320, 328, 244},   // 1/8 where the load takes 1/4
        {100, 100, 240, 320, 104, 104},     // smaller than the target: all of it
        {2700, 10, 300, 200, 340, 4},       // the load's 1/8 at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " for " << c.targetWidth << "x" << c.targetHeight);
        const std::string path = Jpeg("a.jpg", c.width, c.height);
        cImage preview, load;
        ASSERT_TRUE(preview.LoadPreview(path.c_str(), c.targetWidth, c.targetHeight));
        EXPECT_TRUE(preview.Coarse);
        EXPECT_EQ(preview.GetWidth(), c.pictureWidth);
        EXPECT_EQ(preview.GetHeight(), c.pictureHeight);
        // Shown, it fills the place the load's picture fills, with the same colours.
        ASSERT_TRUE(load.Load(path.c_str(), c.targetWidth, c.targetHeight));
        EXPECT_FALSE(load.Coarse);
        HDC shown = preview.Render(nullptr, c.targetWidth, c.targetHeight);
        HDC loaded = load.Render(nullptr, c.targetWidth, c.targetHeight);
        ASSERT_TRUE(shown && loaded);
        const auto a = ReadDC(shown, c.targetWidth, c.targetHeight), b = ReadDC(loaded, c.targetWidth, c.targetHeight);
        // Inside each quadrant, away from the edges the two filters see differently.
        for (double fy : {0.3, 0.7})
            for (double fx : {0.3, 0.7}) {
                const size_t at = size_t(fy * c.targetHeight) * c.targetWidth + size_t(fx * c.targetWidth);
                EXPECT_LE(ChannelDistance(a[at], b[at]), 12) << fx << "," << fy;
            }
    }
}

TEST_F(LoadTest, JpegFillsTheTopLeftOfABottomUpBgrDib) {
    cImage image;
    ASSERT_TRUE(image.Load(Jpeg("q.jpg", 64, 32).c_str(), 240, 320));
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(image.Bitmap, sizeof(info), &info));
    ASSERT_EQ(info.bmWidth, 68);
    ASSERT_EQ(info.bmHeight, 36);
    EXPECT_EQ(info.bmBitsPixel, 24);
    ASSERT_EQ(info.bmWidthBytes, 68 * 3);
    // Memory row 35 is the top of the picture: red, then green, bytes B,G,R.
    const auto* bits = static_cast<const uint8_t*>(info.bmBits);
    auto at = [&](int x, int memoryRow) {
        const uint8_t* p = bits + memoryRow * info.bmWidthBytes + x * 3;
        return static_cast<uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
    };
    EXPECT_LE(ChannelDistance(at(5, 35), 0xFF0000), 8);
    EXPECT_LE(ChannelDistance(at(60, 35), 0x00FF00), 8);
    EXPECT_LE(ChannelDistance(at(5, 4), 0x0000FF), 8);   // decoded row 31, the last
    EXPECT_LE(ChannelDistance(at(60, 4), 0xFFFFFF), 8);
}

// The name chooses the decoder, except that a JPEG name over another format's bytes (a
// renamed download) goes to the decoder that knows them.
TEST_F(LoadTest, TheNameChoosesTheDecoderUnlessTheBytesSayOtherwise) {
    const Bytes jpeg = MakeJpeg(16, 16, [](int, int) { return 0x808080u; });
    const Bytes bmp = MakeBmp(20, 10, BmpForm{24}, {0x112233}, [](int, int) { return 0; });
    struct Case {
        const char* name;
        const Bytes* contents;
        bool result;
        int width;  // 0: no picture
    } cases[] = {
        {"a.jpg", &jpeg, true, 20},   {"A.JPG", &jpeg, true, 20},  {"a.Jpg", &jpeg, true, 20},
        {"a.jpeg", &jpeg, true, 20},  {"a.JPE", &jpeg, true, 20},  {"a.Jfif", &jpeg, true, 20},
        {".jpg", &jpeg, true, 20},    // the ending alone
        {"b.jpg", &bmp, true, 20},    // a BMP by its bytes
        {"b.jpeg", &bmp, true, 20},
        {"a.BMP", &bmp, true, 20},    {"a.GIF", &bmp, true, 20},   {"a.jpgx", &bmp, true, 20},
        {"jpg", &bmp, true, 20},      // shorter than ".JPG"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        EXPECT_EQ(image.Load(WriteBytes(folder, c.name, *c.contents).c_str(), 240, 320), c.result);
        EXPECT_EQ(image.GetWidth(), c.width);
    }
}

TEST_F(LoadTest, AMissingFileFailsAndTheOldPictureIsGone) {
    for (const char* missing : {"none.jpg", "none.bmp"}) {
        SCOPED_TRACE(missing);
        cImage image;
        ASSERT_TRUE(image.Load(Jpeg("old.jpg", 40, 40).c_str(), 240, 320));
        ASSERT_TRUE(image.Render(nullptr, 50, 50));
        EXPECT_FALSE(image.Load((folder / missing).c_str(), 240, 320));
        EXPECT_EQ(image.Bitmap, nullptr);
        EXPECT_EQ(image.RenderDC, nullptr);
        EXPECT_EQ(image.RenderBitmap, nullptr);
    }
}

// What the file system will not hand over fails without a picture; odd names and long
// paths that it will hand over load like any other, by either decoder.
TEST_F(LoadTest, PathsTheFileSystemRefusesFailAndOddOnesLoad) {
    if (!CheckHereUnderPermissions()) return;  // the unreadable photo must really be unreadable
    namespace fs = std::filesystem;
    const Bytes jpeg = MakeJpeg(8, 8, [](int, int) { return 0xFF0000u; });
    const Bytes bmp = MakeBmp(8, 8, BmpForm{24}, {0xFF0000}, [](int, int) { return 0; });
    std::string deep;
    while (folder.Text().size() + deep.size() < 3990) deep += std::string(99, 'd') + "/";
    for (const char* ending : {".jpg", ".bmp"}) {
        const Bytes& photo = std::string(ending) == ".jpg" ? jpeg : bmp;
        std::string unreadable = WriteBytes(folder, std::string("unreadable") + ending, photo);
        fs::permissions(unreadable, fs::perms::none);
        std::string loop = folder / (std::string("loop") + ending);
        fs::create_symlink(loop, loop);
        std::string dangling = folder / (std::string("dangling") + ending);
        fs::create_symlink(folder / "missing", dangling);
        struct Case {
            const char* name;
            std::string path;
            bool loads;
        } cases[] = {
            {"unreadable", unreadable, false},
            {"link to itself", loop, false},
            {"link to nothing", dangling, false},
            {"name not UTF-8", WriteBytes(folder, std::string("\xff\xfe-caf\xe9") + ending, photo), true},
            {"path of 4000 characters", WriteBytes(folder, deep + "deep" + ending, photo), true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + ending);
            cImage image;
            EXPECT_EQ(c.loads, image.Load(c.path.c_str(), 240, 320));
            EXPECT_EQ(c.loads, image.Bitmap != nullptr);
        }
    }
}

// Folders and FIFOs under photo names fail at once: a FIFO without a writer must not
// hold the loop in its open.
TEST_F(LoadTest, WhatIsNotAFileIsNotAPhoto) {
    std::filesystem::create_directory((folder / "dir.bmp"));
    std::filesystem::create_directory((folder / "dir.jpg"));
    GuardedFifo jpegFifo(folder / "pipe.jpg"), bmpFifo(folder / "pipe.bmp");
    ASSERT_TRUE(jpegFifo.Made() && bmpFifo.Made());
    cImage image;
    for (const char* name : {"dir.bmp", "dir.jpg", "pipe.jpg", "pipe.bmp"}) {
        EXPECT_FALSE(image.Load((folder / name).c_str(), 240, 320)) << name;
        EXPECT_EQ(image.Bitmap, nullptr) << name;
    }
    EXPECT_FALSE(jpegFifo.Rescued()) << "the JPEG loader waited on a FIFO";
    EXPECT_FALSE(bmpFifo.Rescued()) << "the loader waited on a FIFO";
}

// A broken JPEG must not end the viewer: the load fails, nothing is left behind, and
// the library's message still reaches stderr.
TEST_F(LoadTest, ABrokenJpegFailsCleanly) {
    Bytes good = MakeJpeg(64, 48, [](int x, int) { return x < 32 ? 0xFF0000u : 0x0000FFu; });
    Bytes headerOnly(good.begin(), good.begin() + 100);
    Bytes tablesOnly = {0xFF, 0xD8, 0xFF, 0xD9};
    Bytes notJpeg = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    // Two faults in the frame header: a frame type the library does not decode, and
    // a quantisation table that is never defined, found only once the picture exists.
    Bytes lossless = good, noTable = good;
    for (size_t i = 0; i + 12 < good.size(); i++)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) {
            lossless[i + 1] = 0xC3;
            noTable[i + 12] = 3;  // the first component's table
            break;
        }
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {{"empty", {}}, {"header only", headerOnly}, {"tables only", tablesOnly},
                 {"not a JPEG", notJpeg}, {"lossless", lossless},
                 {"no table", noTable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        ASSERT_TRUE(image.Load(Jpeg("before.jpg", 40, 40).c_str(), 240, 320));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.Load(WriteBytes(folder, "broken.jpg", c.bytes).c_str(), 240, 320));
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(image.Bitmap, nullptr);
    }
}

TEST_F(LoadTest, AJpegCutShortStillDecodesToTheLastRow) {
    // Noise keeps the scan data large, so the cut lands in it and not in the tables.
    Bytes good = MakeJpeg(64, 48, [](int x, int y) { return y < 8 ? 0x00FF00u : (x * 7919u + y * 104729u) * 2654435761u; });
    Bytes cut(good.begin(), good.begin() + good.size() * 3 / 4);
    cImage image;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(image.Load(WriteBytes(folder, "cut.jpg", cut).c_str(), 240, 320));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.GetWidth(), 68);
    EXPECT_EQ(image.GetHeight(), 52);
    int width, height;
    auto pixels = ReadBitmap(image.Bitmap, width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_LE(ChannelDistance(pixels[0], 0x00FF00), 8);  // the top rows arrived
}

TEST_F(LoadTest, GreyAndCmykJpegsShowTheirColours) {
    struct Case {
        JpegKind kind;
        const char* name;
        uint32_t colour, expected;
    } cases[] = {
        {JpegKind::Grey, "grey", 0x406080, 0x606060},  // the green channel is the grey level
        {JpegKind::AdobeCmyk, "Adobe CMYK", 0xC04020, 0xC04020},
        {JpegKind::Ycck, "YCCK", 0x20A0E0, 0x20A0E0},
        {JpegKind::PlainCmyk, "plain CMYK", 0x30C050, 0x30C050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        Bytes file = MakeJpeg(32, 32, [&](int, int) { return c.colour; }, c.kind);
        ASSERT_TRUE(image.Load(WriteBytes(folder, "colour.jpg", file).c_str(), 240, 320));
        int width, height;
        auto pixels = ReadBitmap(image.Bitmap, width, height);
        ASSERT_EQ(width, 36);
        ASSERT_EQ(pixels.size(), 36u * 36u);
        EXPECT_LE(ChannelDistance(pixels[10 * width + 10], c.expected), 6);
    }
}

TEST_F(LoadTest, AJpegTooLargeToHoldIsRefused) {
    // A valid header claiming 65000 x 65000, decoded at full size for a huge target.
    Bytes file = WithFrameSize(MakeJpeg(16, 16, [](int, int) { return 0u; }), 65000, 65000);
    cImage image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.Load(WriteBytes(folder, "huge.jpg", file).c_str(), 65000, 65000));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image.Bitmap, nullptr);
}

// Every progressive scan passes over the whole picture: past 100 of them the file is
// unreadable, and the decoder stops at the 101st instead of reading the rest.
TEST_F(LoadTest, AJpegOfTooManyScansIsStoppedAtTheLimit) {
    struct Case {
        int scans;
        bool shows;
    } cases[] = {{6, true}, {100, true}, {101, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scans);
        cImage image;
        testing::internal::CaptureStderr();  // the repeated scans draw the library's warnings
        EXPECT_EQ(image.Load(WriteBytes(folder, "scans.jpg", ManyScanJpeg(64, 48, c.scans)).c_str(), 240, 320),
                  c.shows);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.Bitmap != nullptr, c.shows);
        if (!c.shows) {
            EXPECT_NE(message.find("stopped at scan 101\n"), std::string::npos) << message;
        }
    }
}

// A photo is loaded again on every visit: what is wrong with the file is said on the
// first, and again only when another file takes its name.
TEST_F(LoadTest, AFaultOfAFileIsSaidOnce) {
    Bytes noMarker = {0xFF, 0xD8};
    noMarker.resize(2 << 20, 0);  // past the gap allowed between two markers
    const std::string path = WriteBytes(folder, "gap.jpg", noMarker);
    const char* line = "JPEG has no marker in ";
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    };
    cImage image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.Load(path.c_str(), 240, 320));
    EXPECT_FALSE(image.Load(path.c_str(), 240, 320));
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), line), 1);
    noMarker.push_back(0);
    std::filesystem::remove(path);  // a new file, whatever its stamp's clock says
    WriteBytes(folder, "gap.jpg", noMarker);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.Load(path.c_str(), 240, 320));
    EXPECT_EQ(count(testing::internal::GetCapturedStderr(), line), 1);
}

// The file's size bounds the pixels its header may claim, far above what a photo,
// even one cut short, holds.
TEST_F(LoadTest, AJpegClaimingFarMoreThanItsBytesHoldIsRefused) {
    const Bytes small = MakeJpeg(16, 16, [](int, int) { return 0x808080u; });
    struct Case {
        const char* name;
        Bytes bytes;
        bool shows;
    } cases[] = {
        {"65500 x 65500 in a few hundred bytes", WithFrameSize(small, 65500, 65500), false},
        {"just past the bound", WithFrameSize(small, 8192, small.size() + 1), false},
        {"at the bound", WithFrameSize(small, 8192, small.size()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cImage image;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image.Load(WriteBytes(folder, "claim.jpg", c.bytes).c_str(), 240, 320), c.shows);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.Bitmap != nullptr, c.shows);
    }
}

TEST_F(LoadTest, BmpAndGifIgnoreTheTarget) {
    const Bytes bmp = MakeBmp(30, 20, BmpForm{24}, {0x112233}, [](int, int) { return 0; });
    for (int target : {0, 10, 5000}) {
        cImage image;
        ASSERT_TRUE(image.Load(WriteBytes(folder, "t.bmp", bmp).c_str(), target, target));
        EXPECT_EQ(image.GetWidth(), 30);
        EXPECT_EQ(image.GetHeight(), 20);
    }
}

// The module is looked for in an empty folder, or in one whose imgdecmp.so is some
// other library without the entry.
class MissingModuleTest : public LoadTest {
protected:
    void TearDown() override {
        testing_hooks::SetModuleFolder(nullptr);
        LoadTest::TearDown();
    }
    // Loading a BMP with modules looked for in moduleFolder ends the process with 1.
    void ExpectExit(const TempFolder& moduleFolder, const char* message) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::string path = WriteBytes(folder, "p.bmp", MakeBmp(4, 4, BmpForm{24}, {0}, [](int, int) { return 0; }));
        EXPECT_EXIT(
            {
                testing_hooks::SetModuleFolder(moduleFolder.Text().c_str());
                cImage image;
                image.Load(path.c_str(), 240, 320);
            },
            testing::ExitedWithCode(1), message);
    }
};

TEST_F(MissingModuleTest, NoModuleEndsTheProcessAfterAMessage) {
    TempFolder empty;
    ExpectExit(empty, "Image load error: Cannot load image. Library imgdecmp.dll not found");
}

TEST_F(MissingModuleTest, NoEntryEndsTheProcessAfterAMessage) {
    TempFolder stub;
    WCHAR exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    auto platformLibrary = std::filesystem::path(Narrow(exe)).parent_path() / "libplatform.so";
    ASSERT_TRUE(std::filesystem::exists(platformLibrary));
    std::filesystem::create_symlink(platformLibrary, (stub / "imgdecmp.so"));
    ExpectExit(stub, "Image load error: Cannot find entry point in imgdecmp.dll");
}

TEST_F(MissingModuleTest, AFolderOfJpegsNeverNeedsTheModule) {
    TempFolder empty;
    testing_hooks::SetModuleFolder(empty.Text().c_str());
    cImage image;
    EXPECT_TRUE(image.Load(Jpeg("fine.jpg", 20, 20).c_str(), 240, 320));
    EXPECT_EQ(image.GetWidth(), 24);
}

}  // namespace
