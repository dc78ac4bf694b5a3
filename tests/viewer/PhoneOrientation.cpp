// SPDX-License-Identifier: MIT
// Phone photos stored on their side, with the orientation in their EXIF block, stand
// up on the viewer's screen: portrait here, landscape in a child run.
#include "ViewerTest.h"

#include "RunSelf.h"
#include "pictures/Fixtures.h"

#include <cstdio>

namespace {

class PhoneOrientation : public ViewerTest {};

TEST_F(PhoneOrientation, PortraitPhotosStandUp) {
    // Upright, each photo is 64 x 96 with red, green / blue, white quadrants; stored, it
    // is 96 x 64 and turned the other way.
    struct Stored {
        int orientation;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    } photos[] = {{6, 0x00FF00, 0xFFFFFF, 0xFF0000, 0x0000FF}, {8, 0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00}};
    const int w = testing_hooks::ScreenWidth(), h = testing_hooks::ScreenHeight();
    // Where the quadrants are seen: as they are on a portrait screen; turned a quarter
    // to the left with the screen on a landscape one.
    struct Sample {
        POINT at;
        uint32_t colour;
    };
    const std::vector<Sample> samples =
        w < h ? std::vector<Sample>{{{60, 80}, 0xFF0000}, {{180, 80}, 0x00FF00}, {{60, 230}, 0x0000FF}, {{180, 230}, 0xFFFFFF}}
              : std::vector<Sample>{{{80, 180}, 0xFF0000}, {{80, 60}, 0x00FF00}, {{240, 180}, 0x0000FF}, {{240, 60}, 0xFFFFFF}};
    for (const Stored& photo : photos) {
        SCOPED_TRACE(testing::Message() << "orientation " << photo.orientation << " on " << w << "x" << h);
        Reset();
        std::string name = "phone" + std::to_string(photo.orientation);
        fixtures::Bytes jpeg = fixtures::MakeJpeg(96, 64, [&](int x, int y) {
            return y < 32 ? (x < 48 ? photo.topLeft : photo.topRight) : (x < 48 ? photo.bottomLeft : photo.bottomRight);
        }, fixtures::JpegKind::Colour, 100);
        fixtures::WriteBytes(temp, name + "/p.jpg", fixtures::WithApp1(jpeg, fixtures::ExifBlock({photo.orientation})));
        std::remove(SettingsPath().c_str());  // the folder comes from the command line
        Start(temp / name);
        ASSERT_EQ(temp / (name + "/p.jpg"), Title());
        for (const Sample& s : samples) {
            uint32_t seen = testing_hooks::ScreenPixel(s.at.x, s.at.y);
            EXPECT_LE(fixtures::ChannelDistance(seen, s.colour), 24) << s.at.x << "," << s.at.y << std::hex << " " << seen;
        }
    }
    if (!ChildArgument() && w < h) {
        testing_hooks::SetExecutablePath(nullptr);  // the test program itself runs again
        ChildRun landscape = RunSelf("GLIMMERDECK_CHILD=1 GLIMMERDECK_SCREEN=320x240", "PhoneOrientation.*");
        EXPECT_EQ(0, landscape.status) << landscape.output;
        EXPECT_NE(std::string::npos, landscape.output.find("[  PASSED  ] 1 test")) << landscape.output;
    }
}

}  // namespace
