// SPDX-License-Identifier: MIT
// The queue and the loop: order, window filters, nested loops, quitting, destruction.
#include "user_helpers.h"

#include "platform/idle.h"

using namespace user_tests;

namespace {

class Messages : public UserTest {};

// The control is a child of the dialog, so a loop filtered on the dialog also takes its messages.
TEST_F(Messages, NestedLoopTakesOnlyItsWindowsAndEndsWhenTheWindowGoes) {
    HWND main = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND dialog = Make(WS_VISIBLE, 0, 0, 50, 50);
    HWND control = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog);
    // The dialog destroys itself on WM_USER + 2, which is posted last of the three.
    Reactions()[dialog] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_USER + 2) DestroyWindow(h);
        return false;
    };
    PostMessageW(main, WM_USER + 1, 0, 0);
    PostMessageW(control, WM_USER + 3, 0, 0);
    PostMessageW(dialog, WM_USER + 2, 0, 0);
    Journal().clear();

    MSG msg;
    BOOL r;
    std::vector<UINT> taken;
    // Filtered on the dialog, this loop skips the main window's message and keeps the queue order
    // of the rest.
    while ((r = GetMessageW(&msg, dialog, 0, 0)) > 0) {
        if (msg.message >= WM_USER) taken.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    // GetMessageW returns -1 once the filter window no longer exists, and that ends the nested
    // loop.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER + 3, WM_USER + 2}));
    EXPECT_TRUE(Only(WM_USER + 1).empty());

    // The main window's message waited; no quit message was posted.
    ASSERT_TRUE(PeekMessageW(&msg, main, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_EQ(msg.hwnd, main);
    // Pump returns true, so nothing the nested loop did left a WM_QUIT behind.
    EXPECT_TRUE(Pump());
}

TEST_F(Messages, QuitEndsEveryLoopAfterTheMessagesBeforeIt) {
    HWND main = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main);
    for (HWND filter : {HWND(nullptr), main, child}) {
        // Drains what the previous filter left, such as the main window's WM_USER in the child's
        // case.
        Pump();
        PostMessageW(main, WM_USER, 0, 0);
        PostQuitMessage(7);
        MSG msg;
        if (filter != child) {  // the child's loop does not see the main window's message
            ASSERT_EQ(GetMessageW(&msg, filter, 0, 0), 1);
            EXPECT_EQ(msg.message, UINT(WM_USER));
        }
        // Whatever the filter, the quit comes after the earlier posted message, makes GetMessageW
        // return 0, and carries the exit code 7 in wParam.
        ASSERT_EQ(GetMessageW(&msg, filter, 0, 0), 0);
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        EXPECT_EQ(msg.wParam, WPARAM(7));
    }
    // Posted to a window, the quit outlives that window.
    Pump();
    // Unlike the posts dropped when a window is destroyed, this one is still retrieved afterwards.
    PostMessageW(main, WM_QUIT, 0, 0);
    DestroyWindow(main);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
}

TEST_F(Messages, PostedThenPaintParentsFirstThenTimers) {
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
    // Validates the parent and its child first, so only the invalidations below produce paints.
    UpdateWindow(parent);
    SetTimer(parent, 1, 10, nullptr);
    // The child is invalidated before its parent, yet the parent is painted first.
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(parent, nullptr, TRUE);
    PostMessageW(child, WM_USER, 0, 0);
    Journal().clear();

    std::vector<std::pair<UINT, HWND>> order;
    MSG msg;
    // Capped at four messages because the 10 ms timer keeps firing.
    while (order.size() < 4 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        order.push_back({msg.message, msg.hwnd});
        DispatchMessageW(&msg);
    }
    std::vector<std::pair<UINT, HWND>> expected = {
        {WM_USER, child}, {WM_PAINT, parent}, {WM_PAINT, child}, {WM_TIMER, parent}};
    EXPECT_EQ(order, expected);
}

// Work asked for at start-up waits until the loop has shown the first frame and has
// nothing left to do, and runs once however often it was asked for.
int g_presentsAtIdleTask = -1;
// The present count seen by the task and how often it ran, for the test to check.
int g_idleTaskRuns = 0;
void IdleTask() {
    g_presentsAtIdleTask = testing_hooks::PresentCount();
    ++g_idleTaskRuns;
}

TEST_F(Messages, OnceIdleWorkRunsAfterThePresentAndOnlyOnce) {
    HWND main = Make(WS_VISIBLE, 0, 0, 100, 100);
    InvalidateRect(main, nullptr, TRUE);
    PostMessageW(main, WM_USER, 0, 0);
    g_idleTaskRuns = 0;
    const int presents = testing_hooks::PresentCount();
    // Asked for twice, but the task runs only once.
    RunOnceIdle(IdleTask);
    RunOnceIdle(IdleTask);
    SetTimer(main, 1, 10, nullptr);

    MSG msg;
    std::vector<UINT> taken;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        taken.push_back(msg.message);
        // The task has not run while the posted message and the paint are taken. It has run once
        // by the time the timer's message is retrieved.
        EXPECT_EQ(g_idleTaskRuns, msg.message == WM_TIMER ? 1 : 0);
        DispatchMessageW(&msg);
        if (msg.message == WM_TIMER) break;
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
    // Exactly one present, from the WM_PAINT, came before the task.
    EXPECT_EQ(g_presentsAtIdleTask, presents + 1);
    KillTimer(main, 1);
    // A further pump with the timer killed does not run the task again.
    Pump();
    EXPECT_EQ(g_idleTaskRuns, 1);
}

TEST_F(Messages, DestroyingDropsQueuedMessagesAndTimersOfTheWholeTree) {
    HWND keep = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child);
    Pump();
    PostMessageW(child, WM_USER, 0, 0);
    PostMessageW(parent, WM_USER, 0, 0);
    PostMessageW(keep, WM_USER + 1, 0, 0);
    SetTimer(child, 1, 10, nullptr);
    Journal().clear();

    EXPECT_TRUE(DestroyWindow(parent));
    // WM_DESTROY reaches the parent first and then goes down the tree.
    EXPECT_EQ(Receivers(WM_DESTROY), (std::vector<HWND>{parent, child, grandchild}));
    for (HWND h : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(h));
    // A destroyed handle refuses posts, and a send to it returns 0.
    EXPECT_FALSE(PostMessageW(child, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 0);

    Sleep(100);  // well past the timer's period
    Journal().clear();
    Pump();
    // Neither the posts to the destroyed windows nor the child's timer survive, while the
    // unrelated window's message does.
    EXPECT_TRUE(Only(WM_USER).empty());
    EXPECT_TRUE(Only(WM_TIMER).empty());
    EXPECT_EQ(Receivers(WM_USER + 1), std::vector<HWND>{keep});
}

TEST_F(Messages, ProceduresMayDestroyTheirWindowOrItsParentMidMessage) {
    struct Case {
        const char* name;
        bool destroyParent;
    };
    for (Case c : {Case{"own window", false}, Case{"parent", true}}) {
        SCOPED_TRACE(c.name);
        HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
        HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
        bool survived = false;
        // Captures the case and survived by reference, which is why the map is cleared before
        // those locals go.
        Reactions()[child] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
            if (m != WM_USER) return false;
            DestroyWindow(c.destroyParent ? GetParent(h) : h);
            // The record is gone: calls on it fail cleanly instead of touching freed memory.
            RECT r;
            // Set only if both calls on the destroyed handle fail.
            survived = !GetWindowRect(h, &r) && !IsWindow(h);
            result = 5;
            return true;
        };
        Journal().clear();
        PostMessageW(child, WM_USER, 0, 0);
        MSG msg;
        BOOL r;
        LRESULT last = 0;
        while ((r = GetMessageW(&msg, c.destroyParent ? parent : child, 0, 0)) > 0) last = DispatchMessageW(&msg);
        EXPECT_EQ(r, -1);
        // DispatchMessageW still returns the reaction's result after the window is gone.
        EXPECT_EQ(last, 5);
        EXPECT_TRUE(survived);
        EXPECT_EQ(IsWindow(parent), !c.destroyParent);
        // Destroying the parent also sends WM_DESTROY to the child, so there are two.
        EXPECT_EQ(Only(WM_DESTROY).size(), c.destroyParent ? 2u : 1u);
        Reactions().clear();
        // A no-op check in the parent case; in the own-window case it removes the surviving
        // parent.
        DestroyWindow(parent);
    }
}

TEST_F(Messages, DestroyCalledAgainFromItsOwnDestroyMessageRunsOnce) {
    // The toolkit's window procedure answers WM_DESTROY with DestroyWindow; a child's
    // handler may also take its parent down.
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, child);
    // Calling DestroyWindow on a window from inside its own WM_DESTROY must not deliver the
    // message twice.
    Reactions()[parent] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_DESTROY) DestroyWindow(h);
        return false;
    };
    Reactions()[child] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_DESTROY) DestroyWindow(GetParent(h));
        return false;
    };
    Journal().clear();
    EXPECT_TRUE(DestroyWindow(child));
    // The child goes first because it was destroyed explicitly. Its reaction then takes the parent
    // down, and the grandchild comes last, so each window hears WM_DESTROY exactly once.
    EXPECT_EQ(Receivers(WM_DESTROY), (std::vector<HWND>{child, parent, grandchild}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Messages, CloseDestroysThroughTheDefaultProcedure) {
    // No reaction is set, so WM_CLOSE falls through to DefWindowProcW.
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    PostMessageW(w, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Receivers(WM_DESTROY), std::vector<HWND>{w});
}

TEST_F(Messages, CallWindowProcReachesASavedProcedure) {
    WNDCLASSW button{};
    GetClassInfoW(nullptr, u"BUTTON", &button);
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    // Calling RecorderProc directly still journals the message and returns DefWindowProcW's 0.
    EXPECT_EQ(CallWindowProcW(RecorderProc, w, WM_USER + 9, 1, 2), 0);
    EXPECT_EQ(Receivers(WM_USER + 9), std::vector<HWND>{w});
    // A null procedure yields 0.
    EXPECT_EQ(CallWindowProcW(nullptr, w, WM_USER, 0, 0), 0);
    EXPECT_EQ(CallWindowProcW(button.lpfnWndProc, nullptr, WM_PAINT, 0, 0), 0);  // no window: nothing happens
}

}  // namespace
