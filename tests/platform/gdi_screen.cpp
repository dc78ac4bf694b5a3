// SPDX-License-Identifier: MIT
// The emulated screen, screen DCs with origin and clip, presenting and the virtual clock.
#include "gdi_helpers.h"

#include "backend/Backend.h"
#include "gdi/DeviceContext.h"

#include <cstdio>
#include <functional>
#include <string>

using namespace gdi_test;

namespace {

TEST(GdiScreen, HeadlessScreenHasTheDefaultSize) {
    EXPECT_EQ(testing_hooks::ScreenWidth(), 240);
    EXPECT_EQ(testing_hooks::ScreenHeight(), 320);
    EXPECT_EQ(testing_hooks::ScreenPixel(-1, 0), 0u);
    EXPECT_EQ(testing_hooks::ScreenPixel(240, 0), 0u);
}

TEST(GdiScreen, ScreenDCDrawsAtItsOriginInsideItsClip) {
    // The first 40 x 40 of the screen is blacked out first, so nothing earlier tests drew can pass
    // for white anywhere in the band checked below.
    HDC whole = GetDC(nullptr);
    BitBlt(whole, 0, 0, 40, 40, nullptr, 0, 0, BLACKNESS);
    // A window-like DC: client corner at (10, 20), visible part (12,22)-(30,26) minus (20,22)-(22,26).
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, 12, 22, 18, 4);
    pixman_region32_t hole;
    pixman_region32_init_rect(&hole, 20, 22, 2, 4);
    // Subtracting the 2-pixel hole splits the clip into two pieces, x 12 to 20 and x 22 to 30,
    // each four rows high.
    pixman_region32_subtract(&clip, &clip, &hole);
    // The handle is only a tag: the test checks that WindowOfDC hands back exactly what
    // CreateScreenDC was given, and that the whole-screen DC has no window.
    HWND window = reinterpret_cast<HWND>(77);
    HDC dc = platform::CreateScreenDC(10, 20, &clip, window);
    // Both regions are freed before any drawing, yet the checks below still expect clipping by
    // that region, so the DC must hold a copy of its own.
    pixman_region32_fini(&clip);
    pixman_region32_fini(&hole);
    EXPECT_TRUE(platform::IsScreenDC(dc));
    EXPECT_EQ(platform::WindowOfDC(dc), window);
    EXPECT_EQ(platform::WindowOfDC(whole), nullptr);
    // DC coordinates are offset by the origin (10, 20), so this blit covers screen (5, 15) to
    // (105, 115), well past the clip; only the clip limits what turns white.
    ASSERT_TRUE(BitBlt(dc, -5, -5, 100, 100, nullptr, 0, 0, WHITENESS));
    // The band (8, 18) to (34, 30) reaches a few pixels past each edge of the clip, so spill on
    // any side shows as a white pixel where black is expected.
    for (int y = 18; y < 30; ++y)
        for (int x = 8; x < 34; ++x) {
            bool inside = x >= 12 && x < 30 && y >= 22 && y < 26 && !(x >= 20 && x < 22);
            EXPECT_EQ(testing_hooks::ScreenPixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    // Moving the origin and lifting the clip.
    EXPECT_TRUE(platform::SetScreenDCOrigin(dc, 0, 0));
    EXPECT_TRUE(platform::SetScreenDCClip(dc, nullptr));
    BitBlt(dc, 0, 0, 2, 1, nullptr, 0, 0, WHITENESS);
    EXPECT_EQ(testing_hooks::ScreenPixel(1, 0), 0xFFFFFFu);
    EXPECT_TRUE(platform::ReleaseScreenDC(dc));
    // A screen DC can be released once; after that it is no longer accepted, and setting its
    // origin fails as well.
    EXPECT_FALSE(platform::ReleaseScreenDC(dc));
    EXPECT_FALSE(platform::SetScreenDCOrigin(dc, 0, 0));
    // A memory DC is refused by the screen-DC calls, whether asked about or given a clip.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(platform::IsScreenDC(memory));
    EXPECT_FALSE(platform::SetScreenDCClip(memory, nullptr));
    DeleteDC(memory);
    ReleaseDC(nullptr, whole);
}

TEST(GdiScreen, SleepPresentsWhatChangedAndAdvancesTheVirtualClock) {
    HDC screen = GetDC(nullptr);
    Sleep(0);  // present whatever earlier tests drew
    // Counts and clocks are read only after the flush, so the deltas below cover this test's own
    // drawing alone.
    int presents = testing_hooks::PresentCount();
    uint64_t start = testing_hooks::VirtualTime();
    DWORD ticks = GetTickCount();

    // A 5 x 5 white patch is the only change, so the next Sleep must present exactly once.
    BitBlt(screen, 0, 0, 5, 5, nullptr, 0, 0, WHITENESS);
    Sleep(20);
    EXPECT_EQ(testing_hooks::PresentCount(), presents + 1);
    Sleep(3000);  // nothing new to show
    EXPECT_EQ(testing_hooks::PresentCount(), presents + 1);
    // The virtual clock moves by exactly the time slept, 20 + 3000 = 3020 ms, and GetTickCount
    // follows the same clock.
    EXPECT_EQ(testing_hooks::VirtualTime(), start + 3020);
    EXPECT_EQ(GetTickCount(), ticks + 3020);
    // Drawing into a memory DC does not touch the screen.
    HDC memory = CreateCompatibleDC(screen);
    BitBlt(memory, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS);
    // Sleep(1) would present any screen change; the count stays put because the memory DC's
    // drawing left the screen untouched.
    Sleep(1);
    EXPECT_EQ(testing_hooks::PresentCount(), presents + 1);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(GdiScreen, EveryDrawingCallPresentsWhatItChanged) {
    // A window-like DC at (10, 20) whose visible part is 100 x 100.
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, 10, 20, 100, 100);
    HDC dc = platform::CreateScreenDC(10, 20, &clip, nullptr);
    pixman_region32_fini(&clip);
    Surface src(Format::Dib24Up, 4, 4);
    // Bounds are screen coordinates, DC coordinates plus the origin (10, 20), cut to the clip (10,
    // 20) to (110, 120): the copy at (-2, -2) keeps 2 x 2 = 4 pixels, the stretch keeps (100, 110)
    // to (110, 120) = 100, and the raised edge of a 10 x 10 box is 100 − 36 = 64.
    struct Case {
        const char* what;
        std::function<void()> draw;
        RECT bounds;
        int64_t pixels;  // -1: any number inside the bounds
    } cases[] = {
        {"fill", [&] { BitBlt(dc, 5, 5, 10, 10, nullptr, 0, 0, WHITENESS); }, {15, 25, 25, 35}, 100},
        {"copy", [&] { BitBlt(dc, -2, -2, 4, 4, src.dc(), 0, 0, SRCCOPY); }, {10, 20, 12, 22}, 4},
        {"stretch", [&] { StretchBlt(dc, 90, 90, 20, 20, src.dc(), 0, 0, 4, 4, SRCCOPY); }, {100, 110, 110, 120}, 100},
        {"edge", [&] { RECT r = {0, 0, 10, 10}; DrawEdge(dc, &r, EDGE_RAISED, BF_RECT); }, {10, 20, 20, 30}, 64},
        {"text", [&] { RECT r = {50, 50, 100, 70}; DrawTextW(dc, u"x", -1, &r, DT_SINGLELINE); }, {60, 70, 110, 90}, -1},
    };
    // Flushing before the loop means the first case's present holds only its own change.
    Sleep(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int presents = testing_hooks::PresentCount();
        c.draw();
        Sleep(0);
        EXPECT_EQ(testing_hooks::PresentCount(), presents + 1);
        RECT b;
        // Gives the pixel count of the last present and writes its bounding rectangle into b.
        int64_t pixels = testing_hooks::LastPresentedPixels(&b);
        if (c.pixels >= 0) {
            EXPECT_EQ(pixels, c.pixels);
            EXPECT_EQ(b.left, c.bounds.left);
            EXPECT_EQ(b.top, c.bounds.top);
            EXPECT_EQ(b.right, c.bounds.right);
            EXPECT_EQ(b.bottom, c.bounds.bottom);
        } else {
            EXPECT_GT(pixels, 0);
            EXPECT_GE(b.left, c.bounds.left);
            EXPECT_GE(b.top, c.bounds.top);
            EXPECT_LE(b.right, c.bounds.right);
            EXPECT_LE(b.bottom, c.bounds.bottom);
        }
    }
    platform::ReleaseScreenDC(dc);
}

// Only bytes 1 and 2 of the 8-byte PNG signature are checked; the file is removed before those
// checks run, so it never outlives the test.
TEST(GdiScreen, SavesTheScreenAsPng) {
    std::string path = testing::TempDir() + "gdi_screen.png";
    ASSERT_TRUE(testing_hooks::SaveScreenPng(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    // Both a path in a missing folder and a null path make saving report false.
    EXPECT_FALSE(testing_hooks::SaveScreenPng("/nonexistent-folder/x.png"));
    EXPECT_FALSE(testing_hooks::SaveScreenPng(nullptr));
}

TEST(GdiScreen, PushedInputComesOutInOrder) {
    platform::Backend& backend = platform::CurrentBackend();
    platform::InputEvent event;
    // The queue is drained first so that events left by earlier tests cannot come out ahead of the
    // pushed ones.
    while (backend.PollEvent(event)) {
    }
    testing_hooks::PushPenDown(3, 4);
    testing_hooks::PushPenUp(5, 6);
    testing_hooks::PushKey(27);
    testing_hooks::PushWheel(-120);
    ASSERT_TRUE(backend.PollEvent(event));
    EXPECT_EQ(event.type, platform::InputEvent::PenDown);
    EXPECT_EQ(event.x, 3);
    EXPECT_EQ(event.y, 4);
    // With an event queued, WaitEvent with no deadline (−1) returns it at once, in push order.
    ASSERT_TRUE(backend.WaitEvent(event, -1));
    EXPECT_EQ(event.type, platform::InputEvent::PenUp);
    EXPECT_EQ(event.x, 5);
    ASSERT_TRUE(backend.PollEvent(event));
    EXPECT_EQ(event.key, 27);
    ASSERT_TRUE(backend.PollEvent(event));
    EXPECT_EQ(event.delta, -120);
    EXPECT_FALSE(backend.PollEvent(event));
    // With nothing queued, a deadline advances the clock to it.
    int64_t now = backend.Now();
    EXPECT_FALSE(backend.WaitEvent(event, now + 500));
    EXPECT_EQ(backend.Now(), now + 500);
}

// With nothing queued, waiting with no deadline is expected to end the process with a message
// containing "never come" rather than block.
TEST(GdiScreenDeathTest, WaitingForeverFailsInsteadOfHanging) {
    platform::InputEvent event;
    EXPECT_DEATH(platform::CurrentBackend().WaitEvent(event, -1), "never come");
}

}  // namespace
