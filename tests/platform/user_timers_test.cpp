// SPDX-License-Identifier: MIT
// Timers on the virtual clock.
#include "user_helpers.h"

using namespace user_tests;

namespace {

class Timers : public UserTest {};

struct Tick {
    UINT_PTR id;
    uint64_t at;
    bool operator==(const Tick&) const = default;
};

// Waits for the next n WM_TIMERs of the window, noting the virtual time of each.
std::vector<Tick> NextTicks(HWND w, int n, const std::function<void(UINT_PTR)>& onTick = nullptr) {
    std::vector<Tick> ticks;
    MSG msg;
    while (int(ticks.size()) < n && GetMessageW(&msg, w, 0, 0) > 0) {
        if (msg.message == WM_TIMER) {
            ticks.push_back({msg.wParam, testing_hooks::VirtualTime()});
            if (onTick) onTick(msg.wParam);
        }
        DispatchMessageW(&msg);
    }
    return ticks;
}

TEST_F(Timers, TheIdleWaitJumpsStraightToTheNextTimer) {
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    Pump();
    uint64_t start = testing_hooks::VirtualTime();
    SetTimer(w, 1, 3000, nullptr);
    EXPECT_EQ(NextTicks(w, 2), (std::vector<Tick>{{1, start + 3000}, {1, start + 6000}}));
}

TEST_F(Timers, SettingAgainReplacesAndKillingStops) {
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    Pump();
    uint64_t t = testing_hooks::VirtualTime();
    SetTimer(w, 1, 3000, nullptr);
    SetTimer(w, 1, 500, nullptr);  // the same id: a new period from now
    SetTimer(w, 2, 1200, nullptr);
    auto ticks = NextTicks(w, 4, [w](UINT_PTR id) {
        if (id == 2) KillTimer(w, 1);
    });
    std::vector<Tick> expected = {{1, t + 500}, {1, t + 1000}, {2, t + 1200}, {2, t + 2400}};
    EXPECT_EQ(ticks, expected);
    EXPECT_TRUE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 3));
}

TEST_F(Timers, AtMostOneTimerMessageIsPendingPerTimer) {
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    SetTimer(w, 1, 10, nullptr);
    Pump();
    Sleep(1000);  // a hundred periods pass while the thread is busy
    Pump();
    EXPECT_EQ(Only(WM_TIMER).size(), 1u);
}

int procTicks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++procTicks; }

TEST_F(Timers, OnlyRealTimerProceduresAreCalled) {
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    Pump();
    procTicks = 0;
    SetTimer(w, 4, 100, CountTick);
    NextTicks(w, 2);
    EXPECT_EQ(procTicks, 2);
    EXPECT_TRUE(Only(WM_TIMER).empty());  // the procedure took them, not the window

    // A posted WM_TIMER with a made-up lParam reaches the window and calls nothing.
    KillTimer(w, 4);
    PostMessageW(w, WM_TIMER, 4, 0x1234);
    Pump();
    EXPECT_EQ(procTicks, 2);
    EXPECT_EQ(Only(WM_TIMER).size(), 1u);
}

}  // namespace
