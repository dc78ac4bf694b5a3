// SPDX-License-Identifier: MIT
// The button and the label: cloned system classes, created disabled and hidden, taps on
// the button reaching its handler through the parent.
#include "ToolkitTest.h"
#include "toolkit/cwButton.h"
#include "toolkit/cwLabel.h"

using namespace toolkit_tests;
using testing_hooks::ScheduleKey;
using testing_hooks::ScheduleTap;
using testing_hooks::VirtualTime;

namespace {

class Controls : public ToolkitTest {
protected:
    // A parent window is created and shown before each test, so every control has a live parent to
    // be created in.
    void SetUp() override {
        ToolkitTest::SetUp();
        parent.Create("ToolkitControls");
        parent.MakeFullScreen(false);
        parent.Show();
    }

    template <typename Control>
    void ExpectCreatedHiddenAndDisabled(Control& control, const char* className, const char* text) {
        std::string log = CaptureLog(LOG_TRACE, [&] { control.Create(&parent); });
        HWND h = control.GetHandle();
        ASSERT_NE(h, nullptr) << className;
        // Registered once per process: only the first control of its class says so.
        std::string created = LogLine(control, LOG_TRACE, "Disabled") + LogLine(control, LOG_TRACE, "Hide") +
                              LogLine(control, LOG_TRACE, "Created " + std::to_string(HandleNumber(h)));
        // Only the first control of its class in the process logs Initializing first; since that
        // depends on which tests ran before, either form is accepted.
        if (log != created) {
            EXPECT_EQ(log, LogLine(control, LOG_TRACE, "Initializing") + created);
        }
        EXPECT_STREQ(control.ClassName, className);
        EXPECT_EQ(GetParent(h), parent.GetHandle());
        EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), LONG_PTR(WS_CHILD)) << "a plain kind, hidden";
        // The window's user data holds the control object's address, tying the handle back to the
        // object.
        EXPECT_EQ(GetWindowLongW(h, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&control));
        EXPECT_FALSE(control.IsEnabled());
        EXPECT_FALSE(control.IsVisible());
        // The creation text reached the system procedure before the object was bound.
        EXPECT_EQ(TextOf(h), text);

        Control& second = Make<Control>();
        log = CaptureLog(LOG_TRACE, [&] { second.Create(&parent); });
        EXPECT_EQ(log, LogLine(second, LOG_TRACE, "Disabled") + LogLine(second, LOG_TRACE, "Hide") +
                           LogLine(second, LOG_TRACE, "Created " + std::to_string(HandleNumber(second.GetHandle()))))
            << "a second Create registers nothing";
    }

    cwWindow parent;
};

// Dark pixels of the screen inside a window: text drawn on its light background.
int DarkPixels(HWND window) {
    // Only the lowest byte of each screen pixel value under the window's rectangle is tested;
    // below 0x80 counts as dark.
    RECT r;
    GetWindowRect(window, &r);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if ((testing_hooks::ScreenPixel(x, y) & 0xFF) < 0x80) ++dark;
    return dark;
}

TEST_F(Controls, CreatedDisabledAndHiddenShowingTheirClassName) {
    ExpectCreatedHiddenAndDisabled(Make<cwButton>(), "cwButton", "ZK_Button");
    ExpectCreatedHiddenAndDisabled(Make<cwLabel>(), "cwLabel", "ZK_Label");
}

TEST_F(Controls, SetTextShowsTheTextAndEmptyTextEmptiesTheControl) {
    cwLabel& label = Make<cwLabel>();
    cwButton& button = Make<cwButton>();
    label.Create(&parent);
    button.Create(&parent);
    label.Move(0, 0, 240, 30);
    button.Move(20, 260, 100, 40);
    parent.AddChild(&label);
    parent.AddChild(&button);
    label.SetText("/home/ana/Fotos/Küste");
    button.SetText("Cancel");
    // Pumping dispatches the waiting messages, so the text is drawn before its pixels are read.
    Pump();
    EXPECT_EQ(TextOf(label.GetHandle()), "/home/ana/Fotos/Küste");
    EXPECT_EQ(TextOf(button.GetHandle()), "Cancel");
    // More than 20 dark pixels means the text was actually drawn.
    EXPECT_GT(DarkPixels(label.GetHandle()), 20);

    label.SetText("");
    Pump();
    EXPECT_EQ(TextOf(label.GetHandle()), "");
    // Empty text leaves the control with no dark pixel at all.
    EXPECT_EQ(DarkPixels(label.GetHandle()), 0);
}

// A global counter, since the handler is a plain function with no state of its own.
int clicks;
bool CountClick(cwButton*) {
    ++clicks;
    // The handler returns the journal's answer, so the test can try both true and false.
    return Journal().answer;
}

bool QuitOnKey(cwWindow*, int) {
    // Posting quit ends the parent's Run loop.
    PostQuitMessage(0);
    return true;
}

TEST_F(Controls, ATapReachesTheHandlerOnceThroughTheParent) {
    cwButton& button = Make<cwButton>();
    button.Create(&parent);
    button.Move(20, 260, 100, 40);
    button.SetClickHandler(CountClick);
    parent.AddChild(&button);
    parent.SetKeyDownHandler(QuitOnKey);
    // Both handler answers are tried: the button counts two taps either way.
    for (bool answer : {true, false}) {
        Journal().answer = answer;
        clicks = 0;
        // The button spans x 20 to 120 and y 260 to 300, so the taps at 70,280 hit its middle, the
        // one at 10,10 misses it, and the Q key ends the loop afterwards.
        uint64_t start = VirtualTime();
        ScheduleTap(start + 100, 70, 280);
        ScheduleTap(start + 700, 70, 280);
        ScheduleTap(start + 1300, 10, 10);  // beside the button
        ScheduleKey(start + 1900, 'Q');
        std::string log = CaptureLog(LOG_TRACE, [&] { parent.Run(); });
        EXPECT_EQ(clicks, 2) << answer;
        // Each tap must log the parent's Command message directly followed by the button's Click,
        // showing it reaches the button through the parent.
        std::string tap = LogLine(parent, LOG_TRACE, "Message:Command") + LogLine(button, LOG_TRACE, "Message:Click");
        size_t first = log.find(tap);
        ASSERT_NE(first, std::string::npos) << log;
        // Searching again past the first match finds the second tap.
        EXPECT_NE(log.find(tap, first + tap.size()), std::string::npos) << log;
    }
}

TEST_F(Controls, TheHandlerMayDestroyTheParentAndEndItsLoop) {
    cwButton& button = Make<cwButton>();
    button.Create(&parent);
    button.Move(20, 260, 100, 40);
    // The owner gives the handler its way back to the parent window.
    button.SetOwner(&parent);
    button.SetClickHandler([](cwButton* b) {
        DestroyWindow(static_cast<cwWindow*>(b->GetOwner())->GetHandle());
        return true;
    });
    parent.AddChild(&button);
    ScheduleTap(VirtualTime() + 100, 70, 280);
    // No key is scheduled: Run must return because its window was destroyed from inside the
    // handler.
    parent.Run();
    EXPECT_FALSE(IsWindow(parent.GetHandle()));
    // The button, a child window, goes with its parent.
    EXPECT_FALSE(IsWindow(button.GetHandle()));
}

}  // namespace
