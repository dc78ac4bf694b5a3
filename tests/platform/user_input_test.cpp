// SPDX-License-Identifier: MIT
// Input routing: the pen to the window under it, keys and the wheel to the active window.
#include "user_helpers.h"

using namespace user_tests;
using namespace testing_hooks;

namespace {

// Inherits the shared SetUp and TearDown, so every test starts with the windows reset and with an
// empty journal and reaction map.
class Input : public UserTest {};

// The defaulted equality lets EXPECT_EQ compare an unpacked position with an expected one
// directly.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// Each half goes through int16_t so that positions left of or above the window come out negative:
// a low word of 0xFFB0 becomes -80, as the pen-up test expects.
Point Unpack(LPARAM l) { return {int16_t(LOWORD(l)), int16_t(HIWORD(l))}; }

TEST_F(Input, PenPositionsArriveInClientCoordinates) {
    HWND top = Make(WS_VISIBLE | WS_CAPTION, 10, 10, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 100, 100, top);
    RECT origin;
    // The pen is pushed in screen coordinates, so the cases are built from the child's screen
    // rectangle.
    GetWindowRect(child, &origin);
    struct Case {
        int x, y;
        HWND target;
        Point client;
    };
    // The child is 100 wide, so offset 99 is its last column and offset 100 falls on the parent.
    // There the expected client position adds the child's offset of 5 in the parent: 100 + 5 = 105
    // and 40 + 5 = 45.
    const Case cases[] = {
        {origin.left, origin.top, child, {0, 0}},
        {origin.left + 99, origin.top + 40, child, {99, 40}},
        {origin.left + 100, origin.top + 40, top, {105, 45}},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that Only sees just this tap's messages.
        Journal().clear();
        PushPenDown(c.x, c.y);
        PushPenUp(c.x, c.y);
        Pump();
        auto downs = Only(WM_LBUTTONDOWN);
        auto ups = Only(WM_LBUTTONUP);
        ASSERT_EQ(downs.size(), 1u);
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(downs[0].hwnd, c.target);
        EXPECT_EQ(Unpack(downs[0].lParam), c.client);
        EXPECT_EQ(Unpack(ups[0].lParam), c.client);
    }
}

// The two windows touch at x = 100, so the lift at x = 20 is well inside the left one.
TEST_F(Input, PenUpGoesToTheWindowThatHadThePenDown) {
    HWND left = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND right = Make(WS_VISIBLE, 100, 0, 100, 100);
    Pump();
    Journal().clear();
    PushPenDown(150, 50);
    PushPenUp(20, 30);  // lifted over the other window
    Pump();
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), std::vector<HWND>{right});
    ASSERT_EQ(Receivers(WM_LBUTTONUP), std::vector<HWND>{right});
    // The position stays relative to the right window's client origin at x = 100, so 20 - 100 =
    // -80.
    EXPECT_EQ(Unpack(Only(WM_LBUTTONUP)[0].lParam), (Point{-80, 30}));
    EXPECT_TRUE(Only(WM_LBUTTONUP).size() == 1 && IsWindow(left));
}

// The plain static has id 11, the notifying one id 12 and sits 100 pixels lower. Both are children
// of a recorder window, so the parent's WM_COMMAND lands in the journal.
TEST_F(Input, PlainStaticsLetThePenThroughNotifyingOnesReportTaps) {
    HWND top = Make(WS_VISIBLE, 0, 0, 200, 200);
    HWND plain = CreateWindowExW(0, u"STATIC", u"label", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, top,
                                 reinterpret_cast<HMENU>(uintptr_t(11)), nullptr, nullptr);
    HWND notify = CreateWindowExW(0, u"STATIC", u"tap me", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 100, 100, 50, top,
                                  reinterpret_cast<HMENU>(uintptr_t(12)), nullptr, nullptr);
    ASSERT_TRUE(plain && notify);
    Pump();

    Journal().clear();
    PushPenDown(10, 10);
    PushPenUp(10, 10);
    Pump();
    // The tap lies inside the plain static, yet the parent records the press.
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), std::vector<HWND>{top});
    EXPECT_TRUE(Only(WM_COMMAND).empty());

    Journal().clear();
    PushPenDown(10, 110);
    // Lifted two pixels from where it touched but still inside the static, so it still counts as
    // one tap.
    PushPenUp(12, 112);
    Pump();
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());  // the static took it
    auto commands = Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, top);
    // The control id 12 sits in the low word and the notification code in the high word. The
    // notification goes to the parent, not to the static.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(12, STN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(notify));

    // Once SS_NOTIFY is set through the style, the plain one takes the pen too.
    SetWindowLongW(plain, GWL_STYLE, GetWindowLongW(plain, GWL_STYLE) | SS_NOTIFY);
    Journal().clear();
    PushPenDown(10, 10);
    PushPenUp(10, 10);
    Pump();
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    ASSERT_EQ(Only(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Only(WM_COMMAND)[0].lParam, reinterpret_cast<LPARAM>(plain));
}

TEST_F(Input, DoubleClicksOnlyOnClassesThatAskForThem) {
    struct Case {
        const char16_t* cls;
        int delayMs;
        int distance;
        bool doubleClick;
    };
    // Per case: the class, the pause between the first two taps, and how far right the second tap
    // lands. The 900 ms pause, the 40-pixel move and the class without CS_DBLCLKS each give no
    // double click.
    const Case cases[] = {
        {kDoubleRecorder, 100, 0, true},   {kDoubleRecorder, 100, 3, true},  {kRecorder, 100, 0, false},
        {kDoubleRecorder, 900, 0, false},  {kDoubleRecorder, 100, 40, false},
    };
    for (const Case& c : cases) {
        HWND w = Make(WS_VISIBLE, 0, 0, 200, 200, nullptr, c.cls);
        Pump();
        Journal().clear();
        PushPenDown(50, 50);
        PushPenUp(50, 50);
        Pump();
        // The pause sits after a pump, so the first tap has been delivered before the clock moves
        // on.
        Sleep(c.delayMs);
        PushPenDown(50 + c.distance, 50);
        PushPenUp(50 + c.distance, 50);
        if (c.doubleClick) {  // a third tap right after is a plain one again
            PushPenDown(50 + c.distance, 50);
            PushPenUp(50 + c.distance, 50);
        }
        Pump();
        EXPECT_EQ(Only(WM_LBUTTONDBLCLK).size(), c.doubleClick ? 1u : 0u) << c.delayMs << " " << c.distance;
        // Two presses either way: the first and third taps when a double click came, otherwise the
        // first and second.
        EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 2u);
        // Destroyed so that the next case's window is the only one under the pen.
        DestroyWindow(w);
    }
}

TEST_F(Input, DoubleTapsAreJudgedByWhenThePenTouched) {
    HWND w = Make(WS_VISIBLE, 0, 0, 200, 200, nullptr, kDoubleRecorder);
    Pump();
    // The taps are scheduled ahead on the virtual clock and nothing is pumped until all of them
    // have happened.
    uint64_t start = VirtualTime();
    ScheduleTap(start + 100, 50, 50);
    ScheduleTap(start + 1100, 50, 50);  // a second later: a tap of its own
    ScheduleTap(start + 1300, 52, 50);  // 200 ms after that: a double tap
    Sleep(2000);  // busy (a transition, a scroll animation) while the user taps
    struct Down {
        UINT message;
        DWORD time;
        bool operator==(const Down&) const = default;
    };
    std::vector<Down> downs;
    MSG msg;
    // Drains only this window's messages and keeps each press with its message time.
    while (PeekMessageW(&msg, w, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) downs.push_back({msg.message, msg.time});
        DispatchMessageW(&msg);
    }
    // The message times are the touch times, and the double tap is judged from them: 1100 and 1300
    // are 200 ms apart, while 100 and 1100 are a second apart. The late draining two seconds on
    // does not matter.
    EXPECT_EQ(downs, (std::vector<Down>{{WM_LBUTTONDOWN, DWORD(start + 100)},
                                        {WM_LBUTTONDOWN, DWORD(start + 1100)},
                                        {WM_LBUTTONDBLCLK, DWORD(start + 1300)}}));
}

TEST_F(Input, ButtonsReportClicksWhenThePenIsLiftedOnThem) {
    HWND top = Make(WS_VISIBLE, 0, 0, 200, 200);
    HWND button = CreateWindowExW(0, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE, 150, 0, 50, 20, top,
                                  reinterpret_cast<HMENU>(uintptr_t(42)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    Pump();
    struct Case {
        Point up;
        bool clicked;
    };
    // The button spans 150..199 by 0..19. Lifting at (160, 10) or at its last pixel (199, 19)
    // clicks, while lifting at (100, 100), outside it, does not.
    for (Case c : {Case{{160, 10}, true}, Case{{100, 100}, false}, Case{{199, 19}, true}}) {
        Journal().clear();
        PushPenDown(155, 5);
        PushPenUp(c.up.x, c.up.y);
        Pump();
        auto commands = Only(WM_COMMAND);
        ASSERT_EQ(commands.size(), c.clicked ? 1u : 0u);
        if (c.clicked) {
            EXPECT_EQ(commands[0].hwnd, top);
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(42, BN_CLICKED));
            EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(button));
        }
    }
}

TEST_F(Input, AClickHandlerMayDestroyTheDialogHoldingTheButton) {
    HWND dialog = Make(WS_VISIBLE, 0, 0, 200, 200);
    CreateWindowExW(0, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dialog, nullptr, nullptr, nullptr);
    // Returning false sends the WM_COMMAND on to DefWindowProcW after the dialog has already been
    // destroyed.
    Reactions()[dialog] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_COMMAND) DestroyWindow(h);
        return false;
    };
    Pump();
    PushPenDown(10, 10);
    PushPenUp(10, 10);
    MSG msg;
    BOOL r;
    while ((r = GetMessageW(&msg, dialog, 0, 0)) > 0) DispatchMessageW(&msg);
    // With the dialog gone, the filtered GetMessageW returns -1, which is what ends the loop.
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Input, KeysAndTheWheelGoToTheActiveWindow) {
    HWND first = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND second = Make(WS_VISIBLE, 0, 0, 100, 100);
    // The second window was created later on the same spot, yet activating the first decides where
    // the keys go.
    SetForegroundWindow(first);
    Pump();
    Journal().clear();
    PushKey(VK_ESCAPE);
    PushKey('A');
    // -32768 is the smallest delta a 16-bit signed value can carry, so the edge of the range is
    // covered.
    for (int delta : {-120, 240, 100, -32768}) PushWheel(delta);
    Pump();
    auto keys = Only(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].hwnd, first);
    EXPECT_EQ(keys[0].wParam, WPARAM(VK_ESCAPE));
    EXPECT_EQ(keys[1].wParam, WPARAM('A'));
    auto wheels = Only(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 4u);
    const int expected[] = {-120, 240, 100, -32768};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wheels[i].hwnd, first);
        EXPECT_EQ(int(GET_WHEEL_DELTA_WPARAM(wheels[i].wParam)), expected[i]);
        // The low word, which holds the key and button flags, stays zero.
        EXPECT_EQ(LOWORD(wheels[i].wParam), 0);
    }
    // Integer division truncates toward zero: -32768 / 120 is -273.07, which becomes -273.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[3].wParam) / WHEEL_DELTA, -273);
    EXPECT_TRUE(Only(WM_KEYDOWN).size() == 2 && IsWindow(second));
}

TEST_F(Input, ClosingTheDisplayClosesEveryTopLevelWindow) {
    HWND a = Make(WS_VISIBLE, 0, 0, 100, 100);
    // Style 0 makes this window hidden, yet it is closed all the same.
    HWND b = Make(0, 0, 0, 100, 100);
    PushClose();
    Pump();
    EXPECT_EQ(Receivers(WM_CLOSE).size(), 2u);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

}  // namespace

namespace {

// Moves of the pen reach its window; a second finger turns them into gesture messages
// with the fingers' distance and midpoint, until either finger lifts.
TEST_F(Input, TwoFingersMakeGestureMessagesForThePensWindow) {
    HWND top = Make(WS_VISIBLE, 0, 0, 200, 200);
    Pump();
    Journal().clear();
    // Before any pen is down the move yields nothing, so the first recorded move is the one at
    // (60, 50).
    PushPenMove(5, 5);  // no pen down: nothing
    PushPenDown(50, 50);
    PushPenMove(60, 50);
    // The second finger joins with the pen at (60, 50): the distance is 100 - 60 = 40 and the
    // midpoint is (60 + 100) / 2 = 80.
    PushSecondDown(100, 50);
    PushPenMove(40, 50);
    // Now the pen is at 40 and the second finger at 120: the distance is 80 and the midpoint stays
    // 80.
    PushSecondMove(120, 50);
    // Lifting the second finger ends the gesture with the last distance and midpoint. The
    // following pen move is a plain WM_MOUSEMOVE again.
    PushSecondUp(120, 50);
    PushSecondMove(150, 50);  // lifted: nothing
    PushPenMove(70, 70);
    PushPenUp(70, 70);
    Pump();
    struct Step {
        UINT message;
        WORD id, distance;
        Point at;
    };
    std::vector<Step> seen;
    for (const Seen& s : Journal())
        if (s.hwnd == top && (s.message == WM_MOUSEMOVE || s.message == WM_GESTURE))
            seen.push_back({s.message, s.message == WM_GESTURE ? LOWORD(s.wParam) : WORD(s.wParam),
                            s.message == WM_GESTURE ? HIWORD(s.wParam) : WORD(0), Unpack(s.lParam)});
    // There are at least five steps because the zoom moves between BEGIN and END may be folded
    // into one.
    ASSERT_GE(seen.size(), 5u);
    auto expect = [](const Step& got, UINT message, WORD id, WORD distance, Point at) {
        EXPECT_EQ(got.message, message);
        EXPECT_EQ(got.id, id);
        EXPECT_EQ(got.distance, distance);
        EXPECT_EQ(got.at, at);
    };
    expect(seen.front(), WM_MOUSEMOVE, MK_LBUTTON, 0, {60, 50});
    expect(seen[1], WM_GESTURE, GID_BEGIN, 40, {80, 50});
    // The moves in between may have been folded into the last one.
    expect(seen[seen.size() - 3], WM_GESTURE, GID_ZOOM, 80, {80, 50});
    expect(seen[seen.size() - 2], WM_GESTURE, GID_END, 80, {80, 50});
    expect(seen.back(), WM_MOUSEMOVE, MK_LBUTTON, 0, {70, 70});
}

}  // namespace
