// SPDX-License-Identifier: MIT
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

TEST_F(Activation, WindowThatGoesFullScreenWhenActivatedHearsItsFullClientSize) {
    // The toolkit's top-level window: created visible with a caption at the default size
    // and bound to its object afterwards. Its activation handler moves it over the
    // screen, drops the frame through the style and brings it forward; its loop shows it
    // and then runs that handler once more itself. The picture control is sized from the
    // WM_SIZE this brings, so it must report the whole screen.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    auto create = [] {
        return CreateWindowExW(0, kRecorder, u"", 0x10CC0000, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    };
    HWND main = create();
    EXPECT_EQ(Changes(), std::vector<Change>{});  // bound only after creation: nothing yet
    int activations = 0;
    std::vector<std::pair<int, int>> sizes;
    auto activate = [&](HWND w) {
        ++activations;
        SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOZORDER);
        SetWindowLongW(w, GWL_STYLE, 0);
        SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) | WS_VISIBLE);
        UpdateWindow(w);
        RECT r;
        GetWindowRect(w, &r);
        RedrawWindow(nullptr, &r, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN);
        ShowWindow(w, SW_SHOW);
        SetForegroundWindow(w);
    };
    Reactions()[main] = [&](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& result) {
        if (m == WM_SIZE) sizes.push_back({LOWORD(lp), HIWORD(lp)});
        if (m != WM_ACTIVATE || (wp != WA_ACTIVE && wp != WA_CLICKACTIVE)) return false;
        activate(w);
        result = 0;
        return true;
    };
    ShowWindow(main, SW_SHOWNORMAL);
    activate(main);
    EXPECT_EQ(activations, 2);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(width, height));
    EXPECT_EQ(GetActiveWindow(), main);

    // A second window of that kind (the chooser) takes the activation when its loop shows
    // it, not while it is still being built.
    Journal().clear();
    HWND dialog = create();
    EXPECT_EQ(Changes(), std::vector<Change>{});
    EXPECT_EQ(GetActiveWindow(), main);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_EQ(Changes(), (std::vector<Change>{{main, WA_INACTIVE}, {dialog, WA_ACTIVE}}));
}

TEST_F(Activation, PenDownOnAnInactiveWindowActivatesByClick) {
    HWND left = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND right = Make(WS_VISIBLE, 100, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, left);
    ShowWindow(right, SW_SHOW);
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
    ShowWindow(top, SW_SHOW);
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
    ShowWindow(w, SW_SHOWNORMAL);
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
    ShowWindow(main, SW_SHOWNORMAL);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Glimmerdeck");
    SetWindowTextW(main, u"/photos/Ünïcode.jpg");
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "/photos/Ünïcode.jpg");
    // A file name byte that is not UTF-8 (0xFF) still changes the title, as U+FFFD.
    SetWindowTextW(main, u"/photos/bad\xDCFFname \xD83D\xDE00.bmp");
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "/photos/bad\xEF\xBF\xBDname \xF0\x9F\x98\x80.bmp");
    HWND dialog = CreateWindowExW(0, kRecorder, u"Select folder", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ShowWindow(dialog, SW_SHOWNORMAL);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Select folder");
    SetWindowTextW(main, u"inactive windows do not set it");
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "Select folder");
    DestroyWindow(dialog);
    EXPECT_STREQ(testing_hooks::DisplayTitle(), "inactive windows do not set it");
}

// The user turning to another program and back: the display window loses the focus or
// is minimised (o: focus out, i: focus in, m: minimised or hidden, r: restored or shown).
void DisplayEvents(const char* events) {
    for (const char* e = events; *e; ++e) {
        if (*e == 'o' || *e == 'i') testing_hooks::PushDisplayFocus(*e == 'i');
        if (*e == 'm' || *e == 'r') testing_hooks::PushDisplayMinimised(*e == 'm');
    }
    Pump();
}

TEST_F(Activation, TheActiveWindowHearsTheDisplayLeaveTheFrontAndComeBack) {
    constexpr WPARAM kOff = WA_INACTIVE, kOn = WA_ACTIVE;
    struct Case {
        const char* events;
        std::vector<WPARAM> heard;
    } cases[] = {
        {"oi", {kOff, kOn}},
        {"mr", {kOff, kOn}},
        {"omri", {kOff, kOn}},  // a window manager minimising and restoring: once each
        {"ooii", {kOff, kOn}},
        {"mori", {kOff, kOn}},  // restored behind another program: back only with the focus
        {"or", {kOff}},
        {"irr", {}},  // in front already
        {"o", {kOff}},
    };
    for (const Case& c : cases) {
        testing_hooks::ResetWindows();
        HWND main = Make(WS_CAPTION, 0, 0, 100, 100);
        HWND other = Make(WS_VISIBLE, 0, 0, 100, 100);
        ShowWindow(main, SW_SHOWNORMAL);
        Pump();
        Journal().clear();
        DisplayEvents(c.events);
        std::vector<Change> expected;
        for (WPARAM state : c.heard) expected.push_back({main, state});
        EXPECT_EQ(Changes(), expected) << c.events;
        for (const Seen& s : Only(WM_ACTIVATE)) EXPECT_EQ(s.lParam, 0) << "another program is no window of ours";
        EXPECT_EQ(GetActiveWindow(), main) << "the window to give the activation back to";
        EXPECT_TRUE(IsWindow(other));
    }
}

TEST_F(Activation, TheDisplayComingBackReactivatesWhatIsActiveThen) {
    DisplayEvents("o");  // nothing active yet: nobody to tell
    EXPECT_EQ(Changes(), std::vector<Change>{});
    HWND main = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND dialog = Make(WS_VISIBLE, 0, 0, 50, 50);
    ShowWindow(main, SW_SHOWNORMAL);
    ShowWindow(dialog, SW_SHOWNORMAL);
    DestroyWindow(dialog);  // closed while the program was behind another
    Changes();
    DisplayEvents("i");
    EXPECT_EQ(Changes(), (std::vector<Change>{{main, WA_ACTIVE}}));
}

}  // namespace
