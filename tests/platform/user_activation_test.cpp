// The one active top-level window and the order of WM_ACTIVATE.
#include "user_helpers.h"

using namespace user_tests;

namespace {

class Activation : public UserTest {};

struct Change {
    HWND hwnd;
    WPARAM state;
    bool operator==(const Change&) const = default;
};

std::vector<Change> Changes() {
    std::vector<Change> out;
    for (const Seen& s : Only(WM_ACTIVATE)) out.push_back({s.hwnd, s.wParam});
    Journal().clear();
    return out;
}

TEST_F(Activation, SecondWindowOpeningAndClosing) {
    HWND main = Make(WS_CAPTION, 0, 0, 100, 100);
    EXPECT_EQ(Changes(), std::vector<Change>{});  // hidden windows do not activate
    ShowWindow(main, SW_SHOWNORMAL);
    EXPECT_EQ(Changes(), (std::vector<Change>{{main, WA_ACTIVE}}));
    ShowWindow(main, SW_SHOW);  // already active: nothing more
    SetForegroundWindow(main);
    EXPECT_EQ(Changes(), std::vector<Change>{});

    HWND dialog = Make(0, 0, 0, 50, 50);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(Changes(), (std::vector<Change>{{main, WA_INACTIVE}, {dialog, WA_ACTIVE}}));
    EXPECT_EQ(GetActiveWindow(), dialog);

    DestroyWindow(dialog);
    EXPECT_EQ(Changes(), (std::vector<Change>{{dialog, WA_INACTIVE}, {main, WA_ACTIVE}}));
    EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(Activation, PenDownOnAnInactiveWindowActivatesByClick) {
    HWND left = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND right = Make(WS_VISIBLE, 100, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, left);
    Journal().clear();
    testing_hooks::PushPenDown(10, 10);
    testing_hooks::PushPenUp(10, 10);
    Pump();
    EXPECT_EQ(Changes(), (std::vector<Change>{{right, WA_INACTIVE}, {left, WA_CLICKACTIVE}}));
    EXPECT_EQ(GetForegroundWindow(), left);
    EXPECT_TRUE(IsWindow(child));
}

TEST_F(Activation, TheNextVisibleWindowTakesOverAndHiddenOnesAreSkipped) {
    HWND bottom = Make(WS_VISIBLE, 0, 0, 10, 10);
    HWND hidden = Make(WS_VISIBLE, 0, 0, 10, 10);
    HWND top = Make(WS_VISIBLE, 0, 0, 10, 10);
    ShowWindow(hidden, SW_HIDE);
    Journal().clear();
    DestroyWindow(top);
    EXPECT_EQ(Changes(), (std::vector<Change>{{top, WA_INACTIVE}, {bottom, WA_ACTIVE}}));
    SetForegroundWindow(hidden);  // brought forward on request
    EXPECT_EQ(Changes(), (std::vector<Change>{{bottom, WA_INACTIVE}, {hidden, WA_ACTIVE}}));
    DestroyWindow(hidden);
    DestroyWindow(bottom);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Activation, HidingThroughTheStyleKeepsTheActivation) {
    // The toolkit hides and shows its active window through the style while it handles
    // its own activation; that must not start another round of WM_ACTIVATE.
    HWND w = Make(WS_VISIBLE | WS_CAPTION, 0, 0, 100, 100);
    Journal().clear();
    SetWindowLongW(w, GWL_STYLE, 0);
    SetWindowLongW(w, GWL_STYLE, WS_VISIBLE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(Changes(), std::vector<Change>{});
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(Activation, TheDisplayTitleFollowsTheActiveWindowsText) {
    HWND main = CreateWindowExW(0, kRecorder, u"Glimmerdeck", WS_VISIBLE | WS_CAPTION, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Glimmerdeck");
    SetWindowTextW(main, u"/photos/Ünïcode.jpg");
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "/photos/Ünïcode.jpg");
    HWND dialog = CreateWindowExW(0, kRecorder, u"Select folder", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Select folder");
    SetWindowTextW(main, u"inactive windows do not set it");
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Select folder");
    DestroyWindow(dialog);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "inactive windows do not set it");
}

}  // namespace
