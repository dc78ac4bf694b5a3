// SPDX-License-Identifier: MIT
// The top-level window: creation, title, timer, full screen, children, front, message loop.
#include "TempFolder.h"
#include "ToolkitTest.h"
#include "toolkit/cwLabel.h"

#include <filesystem>

using namespace toolkit_tests;
using testing_hooks::ScheduleKey;
using testing_hooks::ScheduleTap;
using testing_hooks::VirtualTime;

namespace {

class TopLevel : public ToolkitTest {};

bool NoteDestroy(cwWindow*) { return Note("Destroy"); }
bool NoteActivate(cwWindow*) { return Note("Activate"); }
bool NoteKey(cwWindow*, int key) { return Note("Key " + std::to_string(key)); }

TEST_F(TopLevel, CreateMakesAVisibleCaptionedWindowOfTheWholeScreenBoundToTheObject) {
    cwWindow& window = Make<cwWindow>();
    std::string log = CaptureLog(LOG_TRACE, [&] { window.Create("ToolkitCreate"); });
    HWND h = window.GetHandle();
    ASSERT_NE(h, nullptr);
    // Create logs its start, then the new handle's number.
    EXPECT_EQ(log, LogLine(window, LOG_TRACE, "Initializing") +
                       LogLine(window, LOG_TRACE, "Created " + std::to_string(HandleNumber(h))));
    // The style is compared whole, so any added or dropped bit fails.
    EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), LONG_PTR(0x10CC0000));
    // GWL_USERDATA holds the object's address, which lets the one window procedure find the
    // object.
    EXPECT_EQ(GetWindowLongW(h, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&window));
    EXPECT_EQ(GetParent(h), nullptr);
    // The title starts as the name passed to Create.
    EXPECT_EQ(TextOf(h), "ToolkitCreate");
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, testing_hooks::ScreenWidth());
    EXPECT_EQ(r.bottom, testing_hooks::ScreenHeight());
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(window.IsVisible());
}

TEST_F(TopLevel, ASecondCreateWithTheSameNameUsesTheClassRegisteredFirst) {
    cwWindow& first = Make<cwWindow>();
    cwWindow& second = Make<cwWindow>();
    first.Create("ToolkitTwice");
    // Create clears every slot but the timer's.
    second.SetDestroyHandler(NoteDestroy);
    second.SetActivateHandler(NoteActivate);
    second.SetKeyDownHandler(NoteKey);
    // Set on the field itself rather than through SetTimer, so only the slot is under test.
    second.TimerHandler = NoteActivate;
    second.Create("ToolkitTwice");
    ASSERT_NE(second.GetHandle(), nullptr);
    // The class is not registered again, yet each Create makes its own window.
    EXPECT_NE(second.GetHandle(), first.GetHandle());
    EXPECT_EQ(second.DestroyHandler, nullptr);
    EXPECT_EQ(second.ActivateHandler, nullptr);
    EXPECT_EQ(second.KeyDownHandler, nullptr);
    EXPECT_EQ(second.TimerHandler, NoteActivate);
    // Each window reaches its own object through the one procedure.
    first.SetKeyDownHandler(NoteKey);
    // 'S' sent to second reaches no handler, since Create cleared its key slot. Only 'F' (70) sent
    // to first is noted.
    SendMessageW(second.GetHandle(), WM_KEYDOWN, 'S', 0);
    SendMessageW(first.GetHandle(), WM_KEYDOWN, 'F', 0);
    EXPECT_EQ(Journal().calls, std::vector<std::string>{"Key 70"});
    EXPECT_EQ(FindWindowW(u"ToolkitTwice", nullptr) != nullptr, true);
}

TEST_F(TopLevel, SetTitleConvertsTheNarrowText) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitTitle");
    // A narrow title with a non-ASCII letter must come back unchanged after conversion to the wide
    // window text.
    window.SetTitle("/home/ana/Fotos/Küste 2.jpg");
    EXPECT_EQ(TextOf(window.GetHandle()), "/home/ana/Fotos/Küste 2.jpg");
    window.SetTitle("");
    EXPECT_EQ(TextOf(window.GetHandle()), "");
}

// The slide-show timer: ticks on the virtual clock, and what a tick does to the timer.
enum class OnTick { Nothing, Faster, Stop };
// State shared by Tick and the timer test: what the first tick does, and the virtual time of every
// tick.
OnTick onTick;
std::vector<uint64_t> ticks;

bool Tick(cwWindow* window) {
    ticks.push_back(VirtualTime());
    // Only the first tick acts. Faster replaces the period with one second, and Stop passes no
    // handler, so no further tick is recorded.
    if (ticks.size() == 1 && onTick == OnTick::Faster) window->SetTimer(Tick, 1);
    if (ticks.size() == 1 && onTick == OnTick::Stop) window->SetTimer(nullptr, 5);
    return true;
}

// Any key ends Run by posting the quit message.
bool Quit(cwWindow*, int) {
    PostQuitMessage(0);
    return true;
}

TEST_F(TopLevel, TheTimerTicksEveryPeriodCanBeReplacedAndStopped) {
    struct Case {
        int seconds;
        OnTick onTick;
        std::vector<uint64_t> ticks;  // ms after the start, up to 10 s
    };
    // The quit key comes 1 ms after 10 s, so a tick at exactly 10000 still counts. With the period
    // cut to one second after the first tick at 3000, ticks follow from 4000 to 10000.
    const Case cases[] = {
        {3, OnTick::Nothing, {3000, 6000, 9000}},
        {3, OnTick::Faster, {3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}},
        {3, OnTick::Stop, {3000}},
        // Longer than 32 bits of milliseconds: held at the longest, not wrapped to 672 ms.
        {4294968, OnTick::Nothing, {}},
    };
    for (const Case& c : cases) {
        // Keeps windows and timers from earlier cases out of this case's run.
        testing_hooks::ResetWindows();
        cwWindow& window = Make<cwWindow>();
        window.Create("ToolkitTimer");
        window.SetKeyDownHandler(Quit);
        onTick = c.onTick;
        ticks.clear();
        // Ticks are kept relative to this start, so the expected lists do not depend on the clock.
        uint64_t start = VirtualTime();
        window.SetTimer(Tick, c.seconds);
        ScheduleKey(start + 10000 + 1, 'Q');
        window.Run();
        std::vector<uint64_t> relative;
        for (uint64_t t : ticks) relative.push_back(t - start);
        EXPECT_EQ(relative, c.ticks) << c.seconds << " s, " << int(c.onTick);
    }
}

TEST_F(TopLevel, MakeFullScreenClearsTheStyleAndAsksTheShellModuleOnEveryCall) {
    WCHAR exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::path binFolder = std::filesystem::path(Narrow(exe)).parent_path();
    TempFolder noEntry;  // a module of that name without the entry
    std::filesystem::copy_file(binFolder / "imgdecmp.so", noEntry.Path() / "aygshell.so");
    TempFolder empty;

    struct Case {
        std::string folder;  // empty: where modules usually are
        bool showBars;
        bool requested;
        DWORD flags;
    };
    // With the usual module, each call sends a request, and the hook records its window and flags.
    // With no module, or with one lacking the entry, the last recorded request must stay as it
    // was.
    const Case cases[] = {
        {"", false, true, 42}, {"", true, true, 21}, {empty.Text(), false, false, 0}, {noEntry.Text(), false, false, 0}};
    for (const Case& c : cases) {
        cwWindow& window = Make<cwWindow>();
        window.Create("ToolkitFullScreen");
        HWND h = window.GetHandle();
        HWND lastWindow = nullptr;
        DWORD lastFlags = 0;
        // The request recorded before this call, kept so a new request can be told from an old
        // one.
        testing_hooks::LastFullScreenRequest(&lastWindow, &lastFlags);

        testing_hooks::SetModuleFolder(c.folder.empty() ? nullptr : c.folder.c_str());
        window.MakeFullScreen(c.showBars);
        // Restored right after the call, so later cases and tests load modules from the usual
        // place.
        testing_hooks::SetModuleFolder(nullptr);

        // The style is cleared to zero whether or not the shell module was found.
        EXPECT_EQ(GetWindowLongW(h, GWL_STYLE), 0) << c.folder;
        RECT outer, client;
        GetWindowRect(h, &outer);
        GetClientRect(h, &client);
        EXPECT_EQ(outer.right - outer.left, client.right) << "no frame is left";
        EXPECT_EQ(outer.bottom - outer.top, client.bottom) << "no caption is left";
        HWND requestWindow = nullptr;
        DWORD requestFlags = 0;
        testing_hooks::LastFullScreenRequest(&requestWindow, &requestFlags);
        if (c.requested) {
            EXPECT_EQ(requestWindow, h);
            EXPECT_EQ(requestFlags, c.flags);
        } else {
            EXPECT_EQ(requestWindow, lastWindow) << c.folder;
            EXPECT_EQ(requestFlags, lastFlags) << c.folder;
        }
    }
}

TEST_F(TopLevel, AddChildRaisesEnablesAndShowsTheChild) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitParent");
    cwLabel& below = Make<cwLabel>();
    cwLabel& above = Make<cwLabel>();
    below.Create(&window);
    above.Create(&window);
    // A newly created child starts disabled and hidden, with WS_VISIBLE off.
    for (cwLabel* label : {&below, &above}) {
        label->Move(0, 0, 100, 30);
        EXPECT_FALSE(label->IsEnabled());
        EXPECT_FALSE(label->IsVisible());
        EXPECT_FALSE(GetWindowLongW(label->GetHandle(), GWL_STYLE) & WS_VISIBLE);
    }
    // Added in reverse order of creation. Each AddChild logs Enabled and then Show for its own
    // child.
    std::string log = CaptureLog(LOG_TRACE, [&] {
        window.AddChild(&above);
        window.AddChild(&below);
    });
    EXPECT_EQ(log, LogLine(above, LOG_TRACE, "Enabled") + LogLine(above, LOG_TRACE, "Show") +
                       LogLine(below, LOG_TRACE, "Enabled") + LogLine(below, LOG_TRACE, "Show"));
    for (cwLabel* label : {&below, &above}) {
        EXPECT_TRUE(label->IsEnabled());
        EXPECT_TRUE(label->IsVisible());
        EXPECT_TRUE(IsWindowVisible(label->GetHandle()));
    }
    EXPECT_TRUE(GetUpdateRect(window.GetHandle(), nullptr, FALSE)) << "the parent is redrawn";
}

TEST_F(TopLevel, BringToFrontEnablesShowsAndActivates) {
    cwWindow& back = Make<cwWindow>();
    cwWindow& front = Make<cwWindow>();
    back.Create("ToolkitFront");
    front.Create("ToolkitFront");
    SetForegroundWindow(front.GetHandle());
    // Disabled and hidden first, so BringToFront has both flags to set again.
    back.Disable();
    back.Hide();
    Pump();
    // Also makes back the foreground window, although front was activated last.
    back.BringToFront(SW_SHOW);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_TRUE(back.IsVisible());
    EXPECT_TRUE(IsWindowVisible(back.GetHandle()));
    EXPECT_EQ(GetForegroundWindow(), back.GetHandle());
}

TEST_F(TopLevel, RunActivatesThenServesItsWindowUntilQuit) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitRun");
    window.SetActivateHandler(NoteActivate);
    // The keys are scheduled on the virtual clock before Run starts; Escape posts the quit that
    // ends Run.
    ScheduleKey(VirtualTime() + 10, 'A');
    ScheduleKey(VirtualTime() + 20, VK_ESCAPE);
    window.SetKeyDownHandler([](cwWindow*, int key) {
        Note("Key " + std::to_string(key));
        if (key == VK_ESCAPE) PostQuitMessage(0);
        return true;
    });
    window.Run();
    // The show's activation and Run's own call, then the keys.
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"Activate", "Activate", "Key 65", "Key 27"}));
    // Run returns on the quit and leaves its window in place.
    EXPECT_TRUE(IsWindow(window.GetHandle()));
}

// A handler that runs a second window's loop, as the chooser does.
cwWindow* dialog;

bool OpenDialog(cwWindow*, int x, int y) {
    Note("Open");
    dialog->Create("ToolkitDialog");
    // Negative coordinates keep the position the dialog was created at; only the size becomes 200
    // by 150.
    dialog->Move(-1, -1, 200, 150);
    dialog->SetKeyDownHandler([](cwWindow* window, int key) {
        Note("Dialog key " + std::to_string(key));
        // Destroying the dialog is what ends its nested Run; no quit is posted.
        DestroyWindow(window->GetHandle());
        return true;
    });
    // Blocks until the dialog is gone, so Closed is noted only after the dialog's key.
    dialog->Run();
    Note("Closed");
    return true;
}

TEST_F(TopLevel, ANestedRunEndsWhenItsWindowIsDestroyedAndTheOuterLoopGoesOn) {
    cwWindow& main = Make<cwWindow>();
    cwWindow& chooser = Make<cwWindow>();
    dialog = &chooser;
    main.Create("ToolkitMain");
    main.MakeFullScreen(false);
    main.SetClickHandler(OpenDialog);
    main.SetActivateHandler([](cwWindow*) { return Note("Main active"); });
    main.SetDeactivateHandler([](cwWindow*) { return Note("Main inactive"); });
    main.SetKeyDownHandler([](cwWindow*, int key) {
        Note("Main key " + std::to_string(key));
        PostQuitMessage(0);
        return true;
    });
    uint64_t start = VirtualTime();
    // The tap at 120,160 lands on the full-screen main window and opens the dialog.
    ScheduleTap(start + 100, 120, 160);
    ScheduleKey(start + 200, 'D');  // to the dialog, now active
    ScheduleKey(start + 300, 'M');  // to the main window again
    main.Run();
    // Main is activated by its show and by Run, loses activation to the dialog, and gets it back
    // when the dialog is destroyed, which happens before OpenDialog returns.
    EXPECT_EQ(Journal().calls,
              (std::vector<std::string>{"Main active", "Main active", "Open", "Main inactive", "Dialog key 68",
                                        "Main active", "Closed", "Main key 77"}));
    EXPECT_FALSE(IsWindow(chooser.GetHandle()));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the quit was taken by the main loop";
}

TEST_F(TopLevel, RunReturnsWhenItsWindowIsDestroyedWithoutAQuit) {
    cwWindow& window = Make<cwWindow>();
    window.Create("ToolkitGone");
    // A one-second timer destroys the window on its first tick.
    window.SetTimer(
        [](cwWindow* w) {
            DestroyWindow(w->GetHandle());
            return true;
        },
        1);
    window.Run();
    EXPECT_FALSE(IsWindow(window.GetHandle()));
    MSG msg;
    // After Run returns, no quit message and nothing else is left in the queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
