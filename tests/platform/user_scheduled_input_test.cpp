// SPDX-License-Identifier: MIT
// Input scheduled on the virtual clock: it arrives when a waiting loop reaches its time and
// goes to whatever window is under the point then.
#include "user_helpers.h"

using namespace user_tests;
using namespace testing_hooks;

namespace {

class ScheduledInput : public UserTest {};

TEST_F(ScheduledInput, ArrivesAtItsTimeAndIsRoutedWhenItArrives) {
    HWND below = Make(WS_VISIBLE, 0, 0, 200, 200);
    Pump();
    uint64_t start = VirtualTime();
    ScheduleKey(start + 300, 'Q');
    // The tap is scheduled after the key but falls due 200 ms before it, so delivery must go by
    // due time, not by the order of scheduling.
    ScheduleTap(start + 100, 50, 50);  // scheduled later, arrives earlier
    Journal().clear();
    // Both events lie in the future, and Pump only takes what is already due, so nothing reaches
    // the journal here.
    Pump();
    EXPECT_TRUE(Journal().empty()) << "nothing is due yet";

    // A timer at 50 ms puts a child under the point before the tap arrives.
    HWND above = nullptr;
    SetTimer(below, 1, 50, nullptr);
    Reactions()[below] = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT&) {
        // The !above guard keeps a second tick, if one comes before KillTimer takes effect, from
        // making a second child.
        if (message == WM_TIMER && !above) {
            KillTimer(hwnd, 1);
            above = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, below);
        }
        return false;
    };
    // GetMessageW runs the virtual clock on to each next due event: the timer, then the tap, then
    // the key. The loop stops once a key-down has been journaled.
    MSG msg;
    while (Only(WM_KEYDOWN).empty() && GetMessageW(&msg, below, 0, 0) > 0) DispatchMessageW(&msg);

    ASSERT_NE(above, nullptr);
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), std::vector<HWND>{above});
    EXPECT_EQ(Receivers(WM_LBUTTONUP), std::vector<HWND>{above});
    // Both below and the child sit at 0,0 with no frame, so the tap's screen point 50,50 is also
    // its client point.
    EXPECT_EQ(Only(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(50, 50));
    // The key goes to below, not to the child that now lies under the point.
    ASSERT_EQ(Receivers(WM_KEYDOWN), std::vector<HWND>{below});
    EXPECT_EQ(VirtualTime(), start + 300) << "the wait ran the clock on to the key, not past it";
}

TEST_F(ScheduledInput, PastTimesArriveAtOnceAfterPushedInputAndResetForgetsTheRest) {
    HWND window = Make(WS_VISIBLE, 0, 0, 100, 100);
    SetForegroundWindow(window);
    Pump();
    Journal().clear();
    uint64_t now = VirtualTime();
    // B and the wheel are due now, A is pushed straight in, and C lies 1000 ms ahead.
    ScheduleKey(now, 'B');
    ScheduleWheel(now, 120);
    PushKey('A');
    ScheduleKey(now + 1000, 'C');
    Pump();
    auto keys = Only(WM_KEYDOWN);
    // A comes before B although B was scheduled first: pushed input goes ahead of scheduled input
    // that is already due. C is not due yet, so Pump leaves it.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, WPARAM('A'));
    EXPECT_EQ(keys[1].wParam, WPARAM('B'));
    EXPECT_EQ(Only(WM_MOUSEWHEEL).size(), 1u);
    // Taking the due input did not move the clock.
    EXPECT_EQ(VirtualTime(), now);

    // ResetWindows also drops C, which is still pending.
    ResetWindows();
    window = Make(WS_VISIBLE, 0, 0, 100, 100);
    SetForegroundWindow(window);
    Journal().clear();
    // The timer is due at 2000 ms, after C's time. If C had survived the reset, the wait would
    // return its key first.
    SetTimer(window, 1, 2000, nullptr);
    MSG msg;
    do {
        ASSERT_GT(GetMessageW(&msg, window, 0, 0), 0);
        DispatchMessageW(&msg);
    } while (msg.message == WM_PAINT);
    EXPECT_EQ(msg.message, UINT(WM_TIMER)) << "the key at +1000 ms was forgotten";
}

}  // namespace
