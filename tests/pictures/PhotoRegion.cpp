// SPDX-License-Identifier: MIT
// A region of a photo decoded again finer than its picture: it lies where the picture
// shows it, whatever the camera recorded and whether the screen turned the picture.
#include "Fixtures.h"
#include "pictures/PhotoRegion.h"
#include "pictures/cImage.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Each test writes its photos into temp, which lasts as long as the test.
class PhotoRegionTest : public NoLeakTest {
protected:
    TempFolder temp;
};

// The region's pixels, top row first, as 0x00RRGGBB.
std::vector<uint32_t> ReadRegion(const PhotoRegion& region) {
    // The size comes back through width and height, but callers here judge the region by its pixel
    // count alone.
    int width = 0, height = 0;
    return ReadBitmap(region.Bitmap, width, height);
}

TEST_F(PhotoRegionTest, TheWholePictureAtItsOwnScaleIsThePictureForEveryOrientationAndTurn) {
    // Blocks of colour with a lighter band: any wrong turn or mirror moves them.
    auto pixel = [](int x, int y) {
        // Red rises across the photo and blue down it, each from 0 to 255: x = 1599 gives r = 255,
        // and y = 600 gives b = 127.
        uint32_t r = uint32_t(x * 255 / 1599), b = uint32_t(y * 255 / 1199);
        // Green switches every 100 columns, 0x20 on even hundreds and 0xC0 on odd ones, so columns
        // 100 to 199 form the first lighter band.
        return r << 16 | (x / 100 % 2 ? 0xC000u : 0x2000u) | b;
    };
    Bytes plain = MakeJpeg(1600, 1200, pixel);
    for (int orientation : {1, 3, 6, 8}) {
        for (bool turn : {false, true}) {
            std::string path = WriteBytes(temp, "o" + std::to_string(orientation) + ".jpg",
                                          orientation == 1 ? plain : WithApp1(plain, ExifBlock({orientation})));
            cImage picture;
            ASSERT_TRUE(picture.Load(path.c_str(), 240, 320));
            // FindPhotoSource is given Turned, so the rectangle passed to Start is in the
            // coordinates of the picture as shown after the turn.
            if (turn) picture.Rotate();
            const int width = picture.GetWidth(), height = picture.GetHeight();
            PhotoSource source = FindPhotoSource(path.c_str(), width, height, picture.Turned);
            const std::string what = "orientation " + std::to_string(orientation) + (turn ? " turned" : "");
            ASSERT_EQ(4, source.reduction) << what;  // 1600 / 320: decoded at a quarter

            PhotoRegion region;
            // The last argument multiplies the region's size, so at 1 the whole rectangle gives as
            // many pixels as the shown picture and the size check below can hold.
            ASSERT_TRUE(region.Start(source, RECT{0, 0, width, height}, 1));
            // Wait lets the decode begun by Start finish before Ready and Bitmap are read.
            region.Wait();
            ASSERT_TRUE(region.Ready()) << what;
            int w = 0, h = 0;
            std::vector<uint32_t> shown = ReadBitmap(picture.Bitmap, w, h);
            std::vector<uint32_t> decoded = ReadRegion(region);
            ASSERT_EQ(shown.size(), decoded.size()) << what;
            int wrong = 0;
            // A pixel counts as wrong when ChannelDistance exceeds 2, which leaves room for
            // rounding between the two decodes.
            for (size_t i = 0; i < shown.size(); i++) wrong += ChannelDistance(shown[i], decoded[i]) > 2;
            EXPECT_EQ(0, wrong) << what;
        }
    }
}

TEST_F(PhotoRegionTest, APartAtFullDetailHoldsThePhotosOwnPixels) {
    // Two-pixel stripes: a quarter-scale decode sees only their average.
    std::string path = WriteBytes(temp, "stripes.jpg", MakeJpeg(1280, 1920, [](int x, int) {
                                      // Two black columns are followed by two white ones, so
                                      // averaging four columns at a quarter leaves flat grey and
                                      // only a full-detail decode shows the stripes.
                                      return x / 2 % 2 ? 0xFFFFFFu : 0x000000u;
                                  }));
    cImage picture;
    ASSERT_TRUE(picture.Load(path.c_str(), 240, 320));
    PhotoSource source = FindPhotoSource(path.c_str(), picture.GetWidth(), picture.GetHeight(), false);
    ASSERT_EQ(4, source.reduction);
    PhotoRegion region;
    // A 10 x 4 rectangle at factor 4 gives the 40 x 16 pixels checked below.
    ASSERT_TRUE(region.Start(source, RECT{100, 200, 110, 204}, 4));
    region.Wait();
    ASSERT_TRUE(region.Ready());
    std::vector<uint32_t> decoded = ReadRegion(region);
    ASSERT_EQ(40u * 16u, decoded.size());
    for (int x = 0; x < 40; x++) {
        // Shown column 100 at factor 4 is taken as photo column 400, so region column x holds
        // stripe (400 + x) / 2: x = 0 gives 200, black, and x = 2 gives 201, white. Row 8 lies
        // mid-region, and 64 tolerates softening at the stripe edges.
        uint32_t want = (400 + x) / 2 % 2 ? 0xFFFFFF : 0;
        EXPECT_LE(ChannelDistance(want, decoded[8 * 40 + x]), 64) << x;
    }
}

TEST_F(PhotoRegionTest, OnlyAJpegOfThisPictureHasASource) {
    std::string path = WriteBytes(temp, "a.jpg", MakeJpeg(640, 480, [](int, int) { return 0x808080u; }));
    // 644 x 484 is accepted as this 640 x 480 photo at its own size, so the reduction is 1; a
    // reduction of 0 means there is no source.
    EXPECT_EQ(1, FindPhotoSource(path.c_str(), 644, 484, false).reduction);
    EXPECT_EQ(0, FindPhotoSource(path.c_str(), 300, 300, false).reduction);  // another picture
    EXPECT_EQ(0, FindPhotoSource((temp.Path().string() + "/missing.jpg").c_str(), 644, 484, false).reduction);
    std::string gif = WriteBytes(temp, "a.gif", MakeGif(8, 8, {0}, [](int, int) { return 0; }, false));
    // A GIF has no source even when its size matches.
    EXPECT_EQ(0, FindPhotoSource(gif.c_str(), 8, 8, false).reduction);
}

}  // namespace
