// SPDX-License-Identifier: MIT
// The top-level window procedure: which message reaches which handler slot, with what
// arguments and log line, and what goes on to the default processing.
#include "ToolkitTest.h"

using namespace toolkit_tests;

namespace {

bool NoteDestroy(cwWindow*) { return Note("Destroy"); }
bool NoteActivate(cwWindow*) { return Note("Activate"); }
bool NoteDeactivate(cwWindow*) { return Note("Deactivate"); }
bool NoteKey(cwWindow*, int key) { return Note("Key " + std::to_string(key)); }
bool NoteWheel(cwWindow*, int steps) { return Note("Wheel " + std::to_string(steps)); }
bool NoteResize(cwWindow*, int width, int height) { return Note("Resize " + Pair(width, height)); }
bool NoteClick(cwWindow*, int x, int y) { return Note("Click " + Pair(x, y)); }
bool NoteTimer(cwWindow*) { return Note("Timer"); }

class Dispatch : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        window.Create("ToolkitDispatch");
        window.SetDestroyHandler(NoteDestroy);
        window.SetActivateHandler(NoteActivate);
        window.SetDeactivateHandler(NoteDeactivate);
        window.SetKeyDownHandler(NoteKey);
        window.SetMouseWheelHandler(NoteWheel);
        window.SetResizeHandler(NoteResize);
        window.SetClickHandler(NoteClick);
        // The timer slot is filled so that the WM_TIMER case has a handler to reach.
        window.SetTimer(NoteTimer, 60);
        Journal().calls.clear();
    }

    struct Sent {
        LRESULT result;
        std::string log;  // levels 1 and 2
    };
    // Each send starts with an empty journal. It returns the procedure's result together with
    // everything logged at trace and debug level during the call.
    Sent Send(UINT message, WPARAM wParam, LPARAM lParam) {
        Journal().calls.clear();
        Sent sent{};
        sent.log = CaptureLog(LOG_TRACE | LOG_DEBUG,
                              [&] { sent.result = SendMessageW(window.GetHandle(), message, wParam, lParam); });
        return sent;
    }
    std::string Line(int level, const std::string& message) { return LogLine(window, level, message); }

    cwWindow window;
};

TEST_F(Dispatch, EachMessageReachesItsSlotWithItsLogLine) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;  // null: no handler runs
        const char* log;   // null: nothing is logged
        int level;
    };
    // The key code is wParam as it stands, so 'A' is 65. WM_SIZE sizes are unsigned words, so
    // 40000 stays 40000, and minimized or unknown size kinds are logged but call nothing. The
    // wheel divides by 120: 0x8000 is -32768, and -32768 / 120 = -273.07 truncates to -273. The
    // low word is ignored, so 0xFFFF with 360 gives 3.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', 0, "Key 65", "Message:KeyDown", LOG_TRACE},
        {WM_KEYDOWN, VK_ESCAPE, 0, "Key 27", "Message:KeyDown", LOG_TRACE},
        {WM_TIMER, 7, 0, "Timer", "Message:Timer", LOG_TRACE},  // any identifier
        {WM_LBUTTONUP, 0, MAKELPARAM(12, 34), "Click 12,34", "Message:Click", LOG_TRACE},
        // Positions left of or above the window (the pen left it) are negative.
        {WM_LBUTTONUP, 0, MAKELPARAM(WORD(-15), 34), "Click -15,34", "Message:Click", LOG_TRACE},
        {WM_ACTIVATE, WA_ACTIVE, 0, "Activate", "Message:Activate", LOG_TRACE},
        {WM_ACTIVATE, WA_CLICKACTIVE, 0, "Activate", "Message:Activate", LOG_TRACE},
        {WM_ACTIVATE, WA_INACTIVE, 0, "Deactivate", "Message:Deactivate", LOG_TRACE},
        // The minimized flag in the high word: neither handler, no line.
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, nullptr, nullptr, 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0, nullptr, nullptr, 0},
        {WM_ACTIVATE, 3, 0, nullptr, nullptr, 0},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 300), "Resize 240,300", "Message:Resize", LOG_TRACE},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(40000, 7), "Resize 40000,7", "Message:Resize", LOG_TRACE},
        {WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(240, 300), nullptr, "Message:Resize", LOG_TRACE},
        {WM_SIZE, 4, MAKELPARAM(240, 300), nullptr, "Message:Resize", LOG_TRACE},
        // The wheel: the high word is a signed distance, steps truncate toward zero.
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0, "Wheel -1", "Message:MouseWheel -1", LOG_DEBUG},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0, "Wheel 2", "Message:MouseWheel 2", LOG_DEBUG},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 100), 0, "Wheel 0", "Message:MouseWheel 0", LOG_DEBUG},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-100)), 0, "Wheel 0", "Message:MouseWheel 0", LOG_DEBUG},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 0x8000), 0, "Wheel -273", "Message:MouseWheel -273", LOG_DEBUG},
        {WM_MOUSEWHEEL, MAKEWPARAM(0xFFFF, 360), 0, "Wheel 3", "Message:MouseWheel 3", LOG_DEBUG},
        // Lparam 0: no control to send it back to.
        {WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        Sent sent = Send(c.message, c.wParam, c.lParam);
        // The procedure answers 0 for every message in the table.
        EXPECT_EQ(sent.result, 0);
        EXPECT_EQ(Journal().calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(sent.log, c.log ? Line(c.level, c.log) : std::string());
    }
    // The wheel line is written at level 2 only.
    EXPECT_EQ(CaptureLog(LOG_TRACE, [&] { SendMessageW(window.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0); }),
              "");
}

TEST_F(Dispatch, UnhandledEventsGetTheDefaultProcessing) {
    // A destroy handler that returns false, or none, lets the window go.
    Journal().answer = false;
    Journal().calls.clear();
    // DestroyWindow sends WM_DESTROY. The handler runs and answers false, and the window is gone
    // afterwards.
    std::string log = CaptureLog(LOG_TRACE, [&] { DestroyWindow(window.GetHandle()); });
    EXPECT_EQ(Journal().calls, std::vector<std::string>{"Destroy"});
    EXPECT_EQ(log, Line(LOG_TRACE, "Message:Destroy"));
    EXPECT_FALSE(IsWindow(window.GetHandle()));

    cwWindow& bare = Make<cwWindow>();
    bare.Create("ToolkitDispatch");
    // Without a destroy handler the line is still logged and the window still goes.
    log = CaptureLog(LOG_TRACE, [&] { DestroyWindow(bare.GetHandle()); });
    EXPECT_FALSE(IsWindow(bare.GetHandle()));
    EXPECT_EQ(log, LogLine(bare, LOG_TRACE, "Message:Destroy"));

    // Told of WM_DESTROY, a window goes unless its handler answers true.
    cwWindow& told = Make<cwWindow>();
    told.Create("ToolkitDispatch");
    // A WM_DESTROY sent by hand, rather than through DestroyWindow, makes the procedure destroy
    // the window itself when no handler answers true.
    EXPECT_EQ(SendMessageW(told.GetHandle(), WM_DESTROY, 0, 0), 0);
    EXPECT_FALSE(IsWindow(told.GetHandle()));
    cwWindow& kept = Make<cwWindow>();
    kept.Create("ToolkitDispatch");
    kept.SetDestroyHandler(NoteDestroy);
    // Note now answers true, so the destroy handler keeps the window.
    Journal().answer = true;
    EXPECT_EQ(SendMessageW(kept.GetHandle(), WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(IsWindow(kept.GetHandle()));

    // Messages outside the table go to the default procedure: WM_CLOSE destroys.
    SendMessageW(kept.GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(kept.GetHandle()));
}

// Replies 1000 plus the command identifier, so a reply of 1007 can only have come from this
// control.
LRESULT AnswerCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return LRESULT(1000 + LOWORD(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Dispatch, CommandsGoBackToTheControlNamedInLParam) {
    WNDCLASSW c{};
    c.lpfnWndProc = AnswerCommand;
    c.lpszClassName = u"ToolkitAnswer";
    RegisterClassW(&c);
    HWND control = CreateWindowExW(0, u"ToolkitAnswer", u"", WS_CHILD, 0, 0, 10, 10, window.GetHandle(), nullptr,
                                   nullptr, nullptr);
    // The parent passes the message to the HWND in lParam and returns that control's reply; no
    // handler slot is involved.
    Sent sent = Send(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(sent.result, 1007);
    EXPECT_EQ(sent.log, Line(LOG_TRACE, "Message:Command"));
    EXPECT_TRUE(Journal().calls.empty());
}

TEST_F(Dispatch, ADisabledWindowAnswersZeroToAllButPaint) {
    window.Disable();
    HWND h = window.GetHandle();
    for (UINT message : {UINT(WM_DESTROY), UINT(WM_CLOSE), UINT(WM_KEYDOWN), UINT(WM_TIMER), UINT(WM_LBUTTONUP),
                         UINT(WM_ACTIVATE), UINT(WM_SIZE), UINT(WM_MOUSEWHEEL), UINT(WM_GETTEXTLENGTH)}) {
        Sent sent = Send(message, 1, MAKELPARAM(3, 4));
        EXPECT_EQ(sent.result, 0) << message;
        EXPECT_EQ(sent.log, "") << message;
        EXPECT_TRUE(Journal().calls.empty()) << message;
    }
    EXPECT_TRUE(IsWindow(h)) << "neither WM_DESTROY nor WM_CLOSE took it";
    EXPECT_GT(DefWindowProcW(h, WM_GETTEXTLENGTH, 0, 0), 0) << "the default would have answered";

    // WM_PAINT still reaches the default procedure, whose BeginPaint validates the window.
    InvalidateRect(h, nullptr, FALSE);
    ASSERT_TRUE(GetUpdateRect(h, nullptr, FALSE));
    // A zero answer alone does not show that the default procedure ran; the cleared update region
    // does.
    EXPECT_EQ(SendMessageW(h, WM_PAINT, 0, 0), 0);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
}

TEST_F(Dispatch, OnlyTheObjectWhoseHandleIsTheWindowIsAccepted) {
    HWND h = window.GetHandle();
    cwWindow& other = Make<cwWindow>();
    other.Create("ToolkitDispatch");
    other.SetKeyDownHandler(NoteKey);
    other.Disable();  // would swallow everything if it were accepted

    struct Case {
        const char* name;
        LONG_PTR userData;
    };
    // Zero, and a pointer to the live object of another window: both must fall through to the
    // default procedure.
    const Case cases[] = {{"unbound", 0}, {"bound to another window's object", reinterpret_cast<LONG_PTR>(&other)}};
    for (const Case& c : cases) {
        SetWindowLongW(h, GWL_USERDATA, c.userData);
        Journal().calls.clear();
        std::string log = CaptureLog(LOG_TRACE | LOG_DEBUG, [&] {
            EXPECT_EQ(SendMessageW(h, WM_KEYDOWN, 'K', 0), 0);
            // A non-zero default answer shows the message went past the toolkit, since an
            // accepted, disabled object would have answered 0.
            EXPECT_GT(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0), 0) << c.name;
        });
        EXPECT_EQ(log, "") << c.name;
        EXPECT_TRUE(Journal().calls.empty()) << c.name;
    }
    SendMessageW(h, WM_DESTROY, 0, 0);  // default: no DestroyWindow from the toolkit
    EXPECT_TRUE(IsWindow(h));
    // WM_CLOSE reaches the default procedure and destroys h, while the other object's window is
    // untouched.
    SendMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(other.GetHandle()));
}

}  // namespace
