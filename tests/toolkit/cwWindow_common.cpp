// SPDX-License-Identifier: MIT
// The window base: fields, the enabled and visible flags, position queries and Move.
#include "ToolkitTest.h"

using namespace toolkit_tests;

namespace {

class WindowCommon : public ToolkitTest {};

TEST_F(WindowCommon, StartsUnboundEnabledAndVisible) {
    // Before Create the object has no window, yet both of its flags start true.
    cwWindow& window = Make<cwWindow>();
    EXPECT_STREQ(window.ClassName, "cwWindow");
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(window.GetOwner(), nullptr);
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(window.IsVisible());
    int owner = 0;
    // The owner is an untyped pointer, handed back exactly as it was given.
    window.SetOwner(&owner);
    EXPECT_EQ(window.GetOwner(), &owner);
}

TEST_F(WindowCommon, MoveKeepsNegativeCoordinatesAndLogsThemAsPassed) {
    struct Case {
        int x, y, width, height;
        int expectX, expectY;
    };
    // A negative x or y keeps the coordinate from the previous Move (10,20), whether it is -1 or
    // -5. Width and height are taken as passed.
    const Case cases[] = {
        {-1, -1, 320, 240, 10, 20},
        {0, -1, 100, 50, 0, 20},
        {-5, 0, 100, 50, 10, 0},
        {0, 0, 60, 70, 0, 0},
    };
    for (const Case& c : cases) {
        cwWindow& window = Make<cwWindow>();
        window.Create("ToolkitMove");
        window.MakeFullScreen(false);  // no caption: window and client rectangles agree
        // Sets a known position for the negative cases to keep.
        window.Move(10, 20, 200, 100);
        std::string log = CaptureLog(LOG_TRACE, [&] { window.Move(c.x, c.y, c.width, c.height); });
        char expected[64];
        std::snprintf(expected, sizeof expected, "Move %d,%d,%d,%d", c.x, c.y, c.width, c.height);
        // The resize it causes follows.
        EXPECT_EQ(log.rfind(LogLine(window, LOG_TRACE, expected), 0), 0u) << log;
        EXPECT_EQ(window.GetX(), c.expectX) << expected;
        EXPECT_EQ(window.GetY(), c.expectY) << expected;
        EXPECT_EQ(window.GetWidth(), c.width) << expected;
        EXPECT_EQ(window.GetHeight(), c.height) << expected;
    }
}

TEST_F(WindowCommon, WidthIncludesTheFrameHeightExcludesCaptionAndFrame) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitFrame");
    RECT outer, client;
    GetWindowRect(window.GetHandle(), &outer);
    GetClientRect(window.GetHandle(), &client);
    EXPECT_EQ(window.GetX(), outer.left);
    EXPECT_EQ(window.GetY(), outer.top);
    // Position and width come from the window rectangle, but height comes from the client
    // rectangle, so a captioned window reports less than its outer height.
    EXPECT_EQ(window.GetWidth(), outer.right - outer.left);
    EXPECT_GT(window.GetWidth(), client.right);
    EXPECT_EQ(window.GetHeight(), client.bottom);
    EXPECT_LT(window.GetHeight(), outer.bottom - outer.top);
}

TEST_F(WindowCommon, ShowAndHideChangeOnlyTheVisibleBit) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitShow");
    HWND h = window.GetHandle();
    LONG_PTR style = GetWindowLongW(h, GWL_STYLE);
    ASSERT_TRUE(style & WS_VISIBLE);

    // Show on an already visible window still logs, but leaves the style unchanged.
    std::string log = CaptureLog(LOG_TRACE, [&] { window.Show(); });
    EXPECT_EQ(log, LogLine(window, LOG_TRACE, "Show"));
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), style);
    EXPECT_TRUE(window.IsVisible());

    log = CaptureLog(LOG_TRACE, [&] { window.Hide(); });
    EXPECT_EQ(log, LogLine(window, LOG_TRACE, "Hide"));
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), style & ~LONG_PTR(WS_VISIBLE));
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(IsWindowVisible(h));

    window.Show();
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), style);
    EXPECT_TRUE(IsWindowVisible(h));
}

bool NoteClick(cwWindow*, int x, int y) { return Note("Click " + Pair(x, y)); }

TEST_F(WindowCommon, DisableIsTheObjectsFlagTheWindowStillTakesThePen) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitDisable");
    window.MakeFullScreen(false);
    window.Show();
    window.SetClickHandler(NoteClick);
    Pump();
    std::string log = CaptureLog(LOG_TRACE, [&] { window.Disable(); });
    EXPECT_EQ(log, LogLine(window, LOG_TRACE, "Disabled"));
    EXPECT_FALSE(window.IsEnabled());
    // Disable only clears the object's flag. WS_DISABLED stays off, so the system keeps delivering
    // input to the window.
    EXPECT_FALSE(GetWindowLongW(window.GetHandle(), GWL_STYLE) & WS_DISABLED);

    // The pen reaches the window; its procedure is what ignores it.
    testing_hooks::PushPenDown(30, 40);
    testing_hooks::PushPenUp(30, 40);
    MSG msg;
    std::vector<UINT> delivered;
    // The queue is drained by hand rather than by Pump, so the test sees that WM_LBUTTONUP was
    // dispatched even though no handler ran.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        delivered.push_back(msg.message);
        DispatchMessageW(&msg);
    }
    EXPECT_NE(std::find(delivered.begin(), delivered.end(), UINT(WM_LBUTTONUP)), delivered.end());
    EXPECT_TRUE(Journal().calls.empty());

    log = CaptureLog(LOG_TRACE, [&] { window.Enable(); });
    EXPECT_EQ(log, LogLine(window, LOG_TRACE, "Enabled"));
    testing_hooks::PushPenDown(30, 40);
    testing_hooks::PushPenUp(30, 40);
    Pump();
    EXPECT_EQ(Journal().calls, std::vector<std::string>{"Click 30,40"});
}

}  // namespace
