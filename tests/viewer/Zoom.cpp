// SPDX-License-Identifier: MIT
// Zoom and pan by touch, mouse and keys: what part of the photo ends on the screen.
#include "ViewerTest.h"

#include <cmath>
#include <cstdio>

#include "pictures/Fixtures.h"
#include "viewer/Application.h"

namespace {

// Both photos have the same size, so a step to b.jpg keeps the same fitted geometry.
class Zoom : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // 476 x 636 pads to a 480 x 640 picture: exactly twice the 240 x 320 screen.
        folder = temp.MakeFolder("zoom");
        for (const char* name : {"a.jpg", "b.jpg"})
            fixtures::WriteBytes(temp, std::string("zoom/") + name,
                                 fixtures::MakeJpeg(476, 636, [](int x, int y) { return uint32_t(x << 16 | y); }));
    }
    // Runs the input script, then Escape; the story after the first photo.
    Lines After(const std::function<void()>& script) {
        // Each case starts fresh: removing the settings means no remembered folder or current
        // photo, so the folder argument decides what is shown.
        Reset();
        std::remove(SettingsPath().c_str());
        script();
        Key(VK_ESCAPE);
        EXPECT_EQ(0, Run(folder));
        Lines told = story;
        // Only the start line is dropped, so the stories below begin with the first effect of the
        // script.
        if (!told.empty() && told.front() == "start a.jpg") told.erase(told.begin());
        return told;
    }
    // Two taps 150 ms apart at the same point.
    void DoubleTap(int x, int y) {
        uint64_t at = Later();
        testing_hooks::ScheduleTap(at, x, y);
        testing_hooks::ScheduleTap(at + 150, x, y);
    }
    // The pen from one point to another in steps, as a finger moves.
    void Slide(int fromX, int fromY, int toX, int toY) {
        // Four moves 10 ms apart at the quarter points, then the pen comes up at 60 ms; 120 to 220
        // passes 145, 170, 195 and 220.
        uint64_t at = Later();
        testing_hooks::SchedulePenDown(at, fromX, fromY);
        for (int i = 1; i <= 4; i++)
            testing_hooks::SchedulePenMove(at + 10 * i, fromX + (toX - fromX) * i / 4, fromY + (toY - fromY) * i / 4);
        testing_hooks::SchedulePenUp(at + 60, toX, toY);
    }
    // Two fingers from (a, b) to (c, d): a is the pen, b the second finger.
    void Pinch(POINT a, POINT b, POINT c, POINT d) {
        // Both fingers move in the same instant; the second finger is lifted before the pen.
        uint64_t at = Later();
        testing_hooks::SchedulePenDown(at, a.x, a.y);
        testing_hooks::ScheduleSecondDown(at + 10, b.x, b.y);
        testing_hooks::SchedulePenMove(at + 20, c.x, c.y);
        testing_hooks::ScheduleSecondMove(at + 20, d.x, d.y);
        testing_hooks::ScheduleSecondUp(at + 30, d.x, d.y);
        testing_hooks::SchedulePenUp(at + 40, c.x, c.y);
    }
    std::string folder;
};

// The visible part of the photo in picture pixels, and the picture pixels per screen pixel.
struct Expected {
    double left, top, width, height, scale;
};

// The rectangle may be off by a hundredth of a pixel, the scale by only 1e-6.
void ExpectView(const Expected& want, const char* what) {
    ZoomRect shown = MainImage.View.Visible();
    const double slack = 0.01;
    EXPECT_NEAR(want.left, shown.left, slack) << what;
    EXPECT_NEAR(want.top, shown.top, slack) << what;
    EXPECT_NEAR(want.width, shown.width, slack) << what;
    EXPECT_NEAR(want.height, shown.height, slack) << what;
    EXPECT_NEAR(want.scale, MainImage.View.Scale(), 1e-6) << what;
}

// The whole 480 x 640 picture at half scale fills the 240 x 320 screen.
const Expected kFitted{0, 0, 480, 640, 0.5};

// Worked pinch: fingers 40 pixels apart end 120 apart, so 0.5 becomes 1.5. The midpoint (120, 160)
// shows picture point (240, 320), so left = 240 - 120 / 1.5 = 160. Ctrl+wheel gives 0.5 x 1.25 =
// 0.625 about the pointer (60, 80), which shows picture point (120, 160). At 1:1 the farthest view
// starts at 480 - 240 = 240 and 640 - 320 = 320. The arrow case expects 30 pixels per Right and 40
// per Down.
TEST_F(Zoom, GesturesAndKeysShowThisPartOfThePhoto) {
    struct Case {
        const char* what;
        std::function<void()> script;
        Expected view;
        Lines story;
    } cases[] = {
        {"double tap in the centre: 1:1 centred there", [this] { DoubleTap(120, 160); },
         {120, 160, 240, 320, 1}, {"ExitClick"}},
        {"double tap near a corner: 1:1 up to the photo's edges", [this] { DoubleTap(60, 80); },
         {0, 0, 240, 320, 1}, {"ExitClick"}},
        {"double tap again: fitted", [this] { DoubleTap(120, 160), DoubleTap(60, 60); }, kFitted,
         {"ExitClick"}},
        {"double tap on an edge band: two steps, no zoom", [this] { DoubleTap(230, 160); }, kFitted,
         {"Next b.jpg 39", "Next a.jpg 39", "ExitClick"}},
        {"pinch to three times about the midpoint",
         [this] { Pinch({100, 160}, {140, 160}, {60, 160}, {180, 160}); },
         {160, 320 - 160 / 1.5, 160, 320 / 1.5, 1.5}, {"ExitClick"}},
        {"pinch while both fingers move right: the photo follows them",
         [this] { Pinch({100, 160}, {140, 160}, {80, 160}, {200, 160}); },
         {240 - 140 / 1.5, 320 - 160 / 1.5, 160, 320 / 1.5, 1.5}, {"ExitClick"}},
        {"pinch in from fitted stays fitted", [this] { Pinch({60, 160}, {180, 160}, {100, 160}, {140, 160}); },
         kFitted, {"ExitClick"}},
        {"a drag pans instead of stepping", [this] { DoubleTap(120, 160), Slide(120, 160, 220, 160); },
         {20, 160, 240, 320, 1}, {"ExitClick"}},
        {"a drag past the edge stops at it",
         [this] { DoubleTap(120, 160), Slide(120, 160, 220, 300), Slide(120, 160, 220, 300); },
         {0, 0, 240, 320, 1}, {"ExitClick"}},
        {"a drag past the other edge", [this] { DoubleTap(120, 160), Slide(220, 200, 40, 20); },
         {240, 320, 240, 320, 1}, {"ExitClick"}},
        {"a tap while zoomed on an edge band steps and fits",
         [this] { DoubleTap(120, 160), Tap(230, 160); }, kFitted, {"Next b.jpg 39", "ExitClick"}},
        {"Ctrl+wheel zooms about the pointer",
         [this] { testing_hooks::ScheduleControlWheel(Later(), 120, 60, 80); },
         {120 - 60 / 0.625, 160 - 80 / 0.625, 240 / 0.625, 320 / 0.625, 0.625}, {"ExitClick"}},
        {"Ctrl+wheel towards the user from fitted stays fitted",
         [this] { testing_hooks::ScheduleControlWheel(Later(), -120, 60, 80); }, kFitted, {"ExitClick"}},
        {"1 is 1:1 about the centre", [this] { Key('1'); }, {120, 160, 240, 320, 1}, {"ExitClick"}},
        {"0 fits again", [this] { Key('1'), Key('0'); }, kFitted, {"ExitClick"}},
        {"+ zooms about the centre", [this] { Key(VK_OEM_PLUS); },
         {240 - 120 / 0.625, 320 - 160 / 0.625, 240 / 0.625, 320 / 0.625, 0.625}, {"ExitClick"}},
        {"- after + fits again", [this] { Key(VK_OEM_PLUS), Key(VK_OEM_MINUS); }, kFitted, {"ExitClick"}},
        {"arrows pan while zoomed, instead of stepping",
         [this] { Key('1'), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_DOWN); }, {150, 240, 240, 320, 1},
         {"ExitClick"}},
        {"a step to another photo fits", [this] { Key('1'), Key(VK_NEXT); }, kFitted,
         {"Next b.jpg 39", "ExitClick"}},
    };
    // After resets before each script, so the cases do not depend on one another.
    for (Case& c : cases) {
        Lines told = After(c.script);
        EXPECT_EQ(c.story, told) << c.what;
        ExpectView(c.view, c.what);
    }
}

// Resizing the picture to 320 x 240 drops the zoom.
TEST_F(Zoom, ANewSizeFits) {
    Start(folder);
    MainImage.ZoomToggle(120, 160);
    ASSERT_TRUE(MainImage.IsZoomed());
    MainImage.Move(0, 0, 320, 240);
    EXPECT_FALSE(MainImage.IsZoomed());
}

// Zooming in and back out leaves the screen exactly as the fitted picture left it.
TEST_F(Zoom, FittedAgainIsTheSamePicture) {
    Start(folder);
    // Painting before the capture makes the fitted screen complete; each change below is painted
    // again before it is compared.
    UpdateWindow(MainWindow.GetHandle());
    auto screen = [] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < testing_hooks::ScreenHeight(); y++)
            for (int x = 0; x < testing_hooks::ScreenWidth(); x++) pixels.push_back(testing_hooks::ScreenPixel(x, y));
        return pixels;
    };
    std::vector<uint32_t> fitted = screen();
    MainImage.ZoomToggle(60, 80);
    UpdateWindow(MainImage.GetHandle());
    EXPECT_NE(fitted, screen());
    MainImage.ZoomFit();
    UpdateWindow(MainImage.GetHandle());
    // The comparison is pixel for pixel, with no tolerance.
    EXPECT_EQ(fitted, screen());
}

// A photo decoded smaller for the screen shows its own pixels at 1:1: two-pixel stripes,
// which the smaller picture only holds as grey. Along the stripes' direction each pixel is
// black or white and the colour flips every second pixel; across it nothing changes.
TEST_F(Zoom, OneToOneShowsThePhotosOwnPixels) {
    // Columns go black, black, white, white; x / 2 % 2 gives 0, 0, 1, 1 for x from 0 to 3.
    auto stripe = [](int x, int) { return x / 2 % 2 ? 0xFFFFFFu : 0x000000u; };
    auto index = [](int x, int) { return x / 2 % 2; };
    const std::vector<uint32_t> blackWhite{0x000000, 0xFFFFFF};
    struct Case {
        const char* what;
        const char* name;
        fixtures::Bytes file;
        bool across;  // the stripes run across the screen (the photo was turned)
    } cases[] = {
        {"a JPEG decoded at a quarter", "s.jpg", fixtures::MakeJpeg(1280, 1920, stripe), false},
        {"a BMP the decoder module shrank", "s.bmp", fixtures::MakeBmp(1280, 1920, {8}, blackWhite, index), false},
        {"a BMP shrunk and turned to the screen", "t.bmp", fixtures::MakeBmp(1920, 1280, {8}, blackWhite, index),
         true},
    };
    // Each case gets a folder of its own, so its photo is the only one shown.
    int folders = 0;
    for (Case& c : cases) {
        std::string name = "stripes" + std::to_string(folders++);
        std::string folder = temp.MakeFolder(name);
        fixtures::WriteBytes(temp, name + "/" + c.name, c.file);
        Reset();
        Start(folder);
        MainImage.ZoomToggle(120, 160);
        // Waiting for the detail puts the full-resolution pixels in place before painting.
        MainImage.WaitForDetail();
        UpdateWindow(MainImage.GetHandle());
        ASSERT_NEAR(1.0, MainImage.View.Scale(), 1e-9) << c.what;
        // 0 for black, 1 for white and -1 for anything else, each within 64 units. Along the
        // stripes' direction, a photo that was not turned is sampled along row 100 and a turned
        // one down column 100.
        auto shade = [&](int i, bool along) {
            uint32_t pixel = along == c.across ? testing_hooks::ScreenPixel(100, i) : testing_hooks::ScreenPixel(i, 100);
            if (fixtures::ChannelDistance(pixel, 0) <= 64) return 0;
            return fixtures::ChannelDistance(pixel, 0xFFFFFF) <= 64 ? 1 : -1;
        };
        int wrong = 0;
        // With a period of four pixels, pixels i and i + 2 must hold opposite colours. Across the
        // stripes, every pixel must match pixel 0.
        for (int i = 0; i + 2 < 200; i++) {
            wrong += shade(i, true) < 0 || shade(i, true) == shade(i + 2, true);
            wrong += shade(i, false) != shade(0, false);
        }
        EXPECT_EQ(0, wrong) << c.what;
        // Fitted again, the photo's own pixels are gone.
        MainImage.ZoomFit();
        EXPECT_FALSE(MainImage.IsZoomed()) << c.what;
    }
}

}  // namespace
