// SPDX-License-Identifier: MIT
// The display taking a new size: the screen, the metrics and the windows that filled it.
#include "backend/Backend.h"
#include "user_helpers.h"

using namespace user_tests;

namespace {

class ScreenSize : public UserTest {};

std::vector<std::pair<int, int>> Sizes(HWND hwnd) {
    std::vector<std::pair<int, int>> out;
    for (const Seen& s : Only(WM_SIZE))
        if (s.hwnd == hwnd) out.push_back({LOWORD(s.lParam), HIWORD(s.lParam)});
    return out;
}

TEST_F(ScreenSize, WindowsThatFilledTheScreenFollowItWhenItTurns) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int bitmaps = testing_hooks::LiveBitmaps(), dcs = testing_hooks::LiveDCs();
    HWND full = Make(WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    HWND framed = Make(WS_VISIBLE | WS_CAPTION, 0, 0, width, height);  // client smaller, window whole
    HWND small = Make(WS_VISIBLE, 10, 10, 50, 40);
    Pump();
    Journal().clear();

    const std::pair<int, int> turns[] = {{height, width}, {width, height}, {width + 16, height + 8}};
    for (auto [w, h] : turns) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        testing_hooks::PushDisplaySize(w, h);
        Pump();
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h);
        EXPECT_EQ(testing_hooks::ScreenWidth(), w);
        EXPECT_EQ(Sizes(full), (std::vector<std::pair<int, int>>{{w, h}}));
        RECT r;
        GetWindowRect(framed, &r);
        EXPECT_EQ(r.right, w);
        EXPECT_EQ(r.bottom, h);
        EXPECT_EQ(Sizes(framed).size(), 1u);
        EXPECT_TRUE(Sizes(small).empty());
        GetWindowRect(small, &r);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.right, 60);
        // The whole new screen is painted again and shown: the top window's frame
        // reaches the far corner, which the old screen did not have.
        EXPECT_NE(testing_hooks::ScreenPixel(w - 1, h - 1), 0u);
        Sleep(1);  // shows what was drawn
        RECT shown;
        testing_hooks::LastPresentedPixels(&shown);
        EXPECT_EQ(shown.right, w);
        EXPECT_EQ(shown.bottom, h);
        Journal().clear();
    }
    // The same size again changes nothing.
    testing_hooks::PushDisplaySize(width + 16, height + 8);
    Pump();
    EXPECT_TRUE(Only(WM_SIZE).empty());

    DestroyWindow(full);
    DestroyWindow(framed);
    DestroyWindow(small);
    testing_hooks::PushDisplaySize(width, height);
    Pump();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
    EXPECT_EQ(testing_hooks::LiveBitmaps(), bitmaps);
    EXPECT_EQ(testing_hooks::LiveDCs(), dcs);
}

TEST_F(ScreenSize, ANonsenseSizeLeavesTheScreenAsItWas) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -5}}) {
        testing_hooks::PushDisplaySize(w, h);
        Pump();
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);
    }
}

// Bringing the display forward (the single-instance request) restores a minimised
// display first: the active window hears it come back.
TEST_F(ScreenSize, RaisingAMinimisedDisplayRestoresIt) {
    HWND main = Make(WS_VISIBLE, 0, 0, 100, 100);
    ShowWindow(main, SW_SHOWNORMAL);
    Pump();
    testing_hooks::PushDisplayFocus(false);
    testing_hooks::PushDisplayMinimised(true);
    Pump();
    Journal().clear();
    platform::CurrentBackend().Raise();
    Pump();
    std::vector<WPARAM> heard;
    for (const Seen& s : Only(WM_ACTIVATE)) heard.push_back(s.wParam);
    EXPECT_EQ(heard, std::vector<WPARAM>{WA_ACTIVE});
    Journal().clear();
    platform::CurrentBackend().Raise();  // in front already: nothing to hear
    Pump();
    EXPECT_TRUE(Only(WM_ACTIVATE).empty());
}

}  // namespace
