// SPDX-License-Identifier: MIT
// The device turns under the viewer: the photo is fitted and turned for the new screen,
// and turning back shows it as it was, never upside down.
#include "ViewerTest.h"

#include "LogCapture.h"

#include "pictures/Fixtures.h"
#include "viewer/Application.h"

namespace {

class ScreenTurn : public ViewerTest {};

// Dispatches what the display change brought, paints included.
void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST_F(ScreenTurn, ThePhotoFollowsTheScreenAndComesBackUpright) {
    const int width = testing_hooks::ScreenWidth(), height = testing_hooks::ScreenHeight();
    ASSERT_LT(width, height) << "starts on a portrait screen";
    // A landscape photo: red left half, blue right half.
    fixtures::Bytes jpeg = fixtures::MakeJpeg(96, 64, [](int x, int) { return x < 48 ? 0xFF0000u : 0x0000FFu; },
                                              fixtures::JpegKind::Colour, 100);
    fixtures::WriteBytes(temp, "turn/halves.jpg", jpeg);
    Start(temp / "turn");
    const int bitmaps = testing_hooks::LiveBitmaps(), dcs = testing_hooks::LiveDCs();

    struct Step {
        int width, height;
        POINT red, blue;  // where the halves are seen
    } steps[] = {
        {height, width, {height / 4, width / 2}, {height * 3 / 4, width / 2}},  // upright on landscape
        {width, height, {width / 2, height * 3 / 4}, {width / 2, height / 4}},  // turned to the left again
        {height, width, {height / 4, width / 2}, {height * 3 / 4, width / 2}},
        {width, height, {width / 2, height * 3 / 4}, {width / 2, height / 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        std::string log = CaptureLog(LOG_DEBUG, [&] {
            testing_hooks::PushDisplaySize(s.width, s.height);
            Settle();
        });
        EXPECT_EQ(s.width, GetSystemMetrics(SM_CXSCREEN));
        RECT control;
        GetClientRect(MainImage.GetHandle(), &control);
        EXPECT_EQ(s.width, control.right);
        EXPECT_EQ(s.height, control.bottom);
        EXPECT_NE(log.find("WindowResize " + std::to_string(s.width) + "x" + std::to_string(s.height)),
                  std::string::npos)
            << log;
        EXPECT_LE(fixtures::ChannelDistance(testing_hooks::ScreenPixel(s.red.x, s.red.y), 0xFF0000), 24);
        EXPECT_LE(fixtures::ChannelDistance(testing_hooks::ScreenPixel(s.blue.x, s.blue.y), 0x0000FF), 24);
    }
    EXPECT_EQ(bitmaps, testing_hooks::LiveBitmaps());
    EXPECT_EQ(dcs, testing_hooks::LiveDCs());
}

}  // namespace
