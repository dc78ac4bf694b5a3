// SPDX-License-Identifier: MIT
// FindWindowW and SetForegroundWindow across processes, through the single-instance
// channel. A second InstanceChannel object in the test plays the other process.
#include "platform/instance/InstanceChannel.h"
#include "platform/backend/Backend.h"
#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using platform::InstanceChannel;

namespace {

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class InstanceWindows : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/instance-windows-XXXXXX";
        runtime_ = mkdtemp(pattern);
        chmod(runtime_.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        testing_hooks::UseInstanceChannel(true);
        for (const WCHAR* name : {u"InstanceMain", u"InstanceOther"}) {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Plain;
            windowClass.lpszClassName = name;
            RegisterClassW(&windowClass);
        }
    }
    void TearDown() override {
        testing_hooks::ResetWindows();
        testing_hooks::UseInstanceChannel(false);
        std::filesystem::remove_all(runtime_);
    }
    HWND TopLevel(const WCHAR* className) {
        return CreateWindowExW(0, className, u"", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    std::string runtime_;
};

TEST_F(InstanceWindows, TopLevelWindowAnswersForItsClassWhileItLives) {
    HWND first = TopLevel(u"InstanceMain");
    HWND second = TopLevel(u"InstanceMain");
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(first && second && child);
    EXPECT_TRUE(InstanceChannel::FindRemote(u"instancemain"));
    EXPECT_FALSE(InstanceChannel::FindRemote(u"STATIC"));  // child windows are not announced
    EXPECT_EQ(FindWindowW(u"InstanceMain", nullptr), second);  // this process's own window first

    DestroyWindow(first);
    EXPECT_TRUE(InstanceChannel::FindRemote(u"InstanceMain"));
    DestroyWindow(second);
    EXPECT_FALSE(InstanceChannel::FindRemote(u"InstanceMain"));
    EXPECT_EQ(FindWindowW(u"InstanceMain", nullptr), nullptr);
}

TEST_F(InstanceWindows, FindsAndActivatesAnotherProcessWindow) {
    InstanceChannel elsewhere([] {});
    ASSERT_TRUE(elsewhere.Listen(u"Elsewhere"));

    HWND remote = FindWindowW(u"ELSEWHERE", nullptr);
    ASSERT_NE(remote, nullptr);
    EXPECT_FALSE(IsWindow(remote));  // it stands for a window this process cannot touch
    EXPECT_EQ(GetWindowLongW(remote, GWL_STYLE), 0);
    EXPECT_EQ(FindWindowW(u"Elsewhere", u"A title"), nullptr);  // the channel knows classes only
    EXPECT_EQ(FindWindowW(u"Nowhere", nullptr), nullptr);

    EXPECT_TRUE(SetForegroundWindow(remote));
    auto asked = elsewhere.TakeRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].className, u"Elsewhere");

    elsewhere.StopListening(u"Elsewhere");
    EXPECT_FALSE(SetForegroundWindow(remote));  // the other process's window went meanwhile
}

// What the window of class InstanceCopied was sent, in order.
std::vector<std::string> copied;

LRESULT CopiedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) copied.push_back("activated");
    if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    copied.push_back(std::to_string(copy->dwData) + " " +
                     std::string(static_cast<const char*>(copy->lpData), copy->cbData));
    return TRUE;
}

TEST_F(InstanceWindows, SendsACopyToAnotherProcessWindow) {
    InstanceChannel elsewhere([] {});
    ASSERT_TRUE(elsewhere.Listen(u"Elsewhere"));
    HWND remote = FindWindowW(u"Elsewhere", nullptr);
    ASSERT_NE(remote, nullptr);
    char text[] = "/a/b.jpg";
    COPYDATASTRUCT copy{42, 8, text};
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), TRUE);
    // Only a copy that fits goes; no other message reaches another process.
    COPYDATASTRUCT tooLarge{42, MAX_COPYDATA + 1, text};
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&tooLarge)), FALSE);
    EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(remote, WM_CLOSE, 0, 0), FALSE);
    auto asked = elsewhere.TakeRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, 42u);
    EXPECT_EQ(asked[0].data, "/a/b.jpg");
}

TEST_F(InstanceWindows, ACopyReachesTheWindowBeforeTheActivationAskedAfterIt) {
    copied.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CopiedProc;
    windowClass.lpszClassName = u"InstanceCopied";
    RegisterClassW(&windowClass);
    TopLevel(u"InstanceCopied");
    HWND other = TopLevel(u"InstanceOther");
    ShowWindow(other, SW_SHOW);
    copied.clear();

    ASSERT_TRUE(InstanceChannel::CopyRemote(u"InstanceCopied", 3, "photo"));  // as a second process does
    ASSERT_TRUE(InstanceChannel::ActivateRemote(u"InstanceCopied"));
    EXPECT_TRUE(copied.empty());  // nothing happens outside the loop's thread
    platform::CurrentBackend().Push(platform::InputEvent{platform::InputEvent::Wake});
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(copied, (std::vector<std::string>{"3 photo", "activated"}));
}

TEST_F(InstanceWindows, ActivationRequestIsServedByTheMessageLoop) {
    HWND main = TopLevel(u"InstanceMain");
    HWND other = TopLevel(u"InstanceOther");
    ShowWindow(other, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), other);

    ASSERT_TRUE(InstanceChannel::ActivateRemote(u"InstanceMain"));  // as a second process does
    EXPECT_EQ(GetActiveWindow(), other);  // nothing happens outside the loop's thread
    platform::CurrentBackend().Push(platform::InputEvent{platform::InputEvent::Wake});
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(GetActiveWindow(), main);
}

// What the chooser's window heard while its loop ran inside the main window's handler.
struct NestedLoop {
    HWND chooser = nullptr;
    int key = 0;
    bool tapped = false;
    bool timedOut = false;
    int mainActivations = 0;
} nested;

LRESULT ChooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: nested.key = static_cast<int>(wParam); return 0;
    case WM_LBUTTONDOWN: nested.tapped = true; DestroyWindow(hwnd); return 0;
    case WM_TIMER: nested.timedOut = true; DestroyWindow(hwnd); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The main window opens the chooser and runs its loop as the toolkit does: GetMessageW
// filtered on the chooser, until the chooser is gone.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool chooserOpen = nested.chooser && !nested.tapped && !nested.timedOut;
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && chooserOpen) nested.mainActivations++;
    if (message != WM_USER) return DefWindowProcW(hwnd, message, wParam, lParam);
    nested.chooser = CreateWindowExW(0, u"InstanceChooser", u"", WS_VISIBLE, 40, 40, 100, 100, nullptr, nullptr,
                                     nullptr, nullptr);
    ShowWindow(nested.chooser, SW_SHOW);
    SetTimer(nested.chooser, 1, 60000, nullptr);  // ends the loop should input never reach it
    MSG msg;
    while (GetMessageW(&msg, nested.chooser, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// A second launch asks for the main window while the chooser's loop runs: the chooser
// stays active and in front, so the first instance keeps answering taps and keys.
TEST_F(InstanceWindows, ANestedLoopKeepsItsWindowWhenAnotherIsAskedFor) {
    nested = NestedLoop{};
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MainProc;
    windowClass.lpszClassName = u"InstanceLooping";
    RegisterClassW(&windowClass);
    windowClass.lpfnWndProc = ChooserProc;
    windowClass.lpszClassName = u"InstanceChooser";
    RegisterClassW(&windowClass);
    HWND main = TopLevel(u"InstanceLooping");
    ShowWindow(main, SW_SHOW);

    // The request arrives while the chooser's loop waits; then a key and a tap.
    ASSERT_TRUE(InstanceChannel::ActivateRemote(u"InstanceLooping"));
    uint64_t now = testing_hooks::VirtualTime();
    platform::CurrentBackend().Schedule(platform::InputEvent{platform::InputEvent::Wake}, now + 100);
    testing_hooks::ScheduleKey(now + 200, VK_RIGHT);
    testing_hooks::ScheduleTap(now + 300, 90, 90);
    PostMessageW(main, WM_USER, 0, 0);
    MSG msg;
    ASSERT_GT(GetMessageW(&msg, main, 0, 0), 0);
    DispatchMessageW(&msg);

    EXPECT_EQ(nested.mainActivations, 0);
    EXPECT_EQ(nested.key, VK_RIGHT);
    EXPECT_TRUE(nested.tapped);
    EXPECT_FALSE(nested.timedOut);
    EXPECT_EQ(GetActiveWindow(), main);  // back to the main window once the chooser went
}

TEST_F(InstanceWindows, HeadlessProcessesStayApartUnlessAsked) {
    testing_hooks::UseInstanceChannel(false);
    InstanceChannel elsewhere([] {});
    ASSERT_TRUE(elsewhere.Listen(u"Elsewhere"));
    EXPECT_EQ(FindWindowW(u"Elsewhere", nullptr), nullptr);
    TopLevel(u"InstanceMain");
    EXPECT_FALSE(InstanceChannel::FindRemote(u"InstanceMain"));
}

}  // namespace
