// SPDX-License-Identifier: MIT
// The message box and the shell module.
#include "user_helpers.h"

using namespace user_tests;
using namespace testing_hooks;

namespace {

class MessageBoxes : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // UseOnScreenMessageBox makes MessageBoxW show a real modal window instead of writing to
        // stderr. TearDown turns it off again, so the tests outside this fixture still get the
        // headless path.
        UseOnScreenMessageBox(true);
    }
    void TearDown() override {
        UseOnScreenMessageBox(false);
        UserTest::TearDown();
    }
};

TEST(HeadlessMessageBox, WritesOneLineAndReturnsAtOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"No photos in this folder", u"Glimmerdeck", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Glimmerdeck: No photos in this folder\n");
    // Null text and a null caption must still give IDOK.
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
}

TEST_F(MessageBoxes, ReturnOrEscapeCloseTheBoxWithNoOtherWindow) {
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        // Both keys are queued before the box exists, so its own message loop reads them. 'X'
        // leaves it open and the second key closes it.
        PushKey('X');  // other keys leave it open
        PushKey(key);
        EXPECT_EQ(MessageBoxW(nullptr, u"No photos in this folder", u"Glimmerdeck", MB_OK), IDOK);
        EXPECT_EQ(FindWindowW(u"GlimmerdeckMessageBox", nullptr), nullptr);
        // With no window before the box, none is active after it closes.
        EXPECT_EQ(GetActiveWindow(), nullptr);
    }
}

TEST_F(MessageBoxes, IsModalAndClosesWithItsOkButton) {
    HWND main = Make(WS_VISIBLE, 0, 0, 240, 320);
    ShowWindow(main, SW_SHOW);
    Pump();
    RECT shortBox{}, longBox{};
    // When the box takes the activation from the main window: a tap outside it, then one
    // on its OK button, centred at its bottom.
    Reactions()[main] = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
        // The reaction fires when main loses the activation to the box. The input it queues is
        // read by the box's modal loop.
        if (m != WM_ACTIVATE || w != WA_INACTIVE) return false;
        HWND box = FindWindowW(u"GlimmerdeckMessageBox", nullptr);
        RECT r;
        GetWindowRect(box, &r);
        (shortBox.bottom ? longBox : shortBox) = r;
        PushPenDown(2, 2);
        PushPenUp(2, 2);
        PushKey('Q');
        // A point 18 pixels above the box's bottom edge, halfway across, is taken to lie on the OK
        // button.
        PushPenDown((r.left + r.right) / 2, r.bottom - 18);
        PushPenUp((r.left + r.right) / 2, r.bottom - 18);
        return false;
    };
    EXPECT_EQ(MessageBoxW(main, u"Short", u"Caption", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(main, u"A much longer text that cannot possibly fit on one line of a box this narrow, "
                                u"so it is wrapped over several lines",
                          u"Caption", MB_OK),
              IDOK);
    // The long text wraps, so its box is taller, yet it stays within the screen's width.
    EXPECT_GT(longBox.bottom - longBox.top, shortBox.bottom - shortBox.top);
    EXPECT_LE(longBox.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(longBox.left, 0);
    EXPECT_EQ(GetActiveWindow(), main);
    // What was meant for other windows while the box ran never reached them.
    Pump();
    // The tap at 2,2 on main and the 'Q' were used up by the box's loop, so nothing is left for
    // main afterwards.
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Only(WM_LBUTTONUP).empty());
    EXPECT_TRUE(Only(WM_KEYDOWN).empty());
}

TEST_F(MessageBoxes, AQuitArrivingMeanwhileIsKeptForTheOuterLoop) {
    // The quit is posted before the box runs. The box must not consume it, so the outer
    // GetMessageW still returns 0 with the exit code 3.
    PostQuitMessage(3);
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", MB_OK), IDOK);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST(ShellModule, FullScreenRequestsAreRecorded) {
    HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, nullptr);
    using Entry = BOOL (*)(HWND, DWORD);
    // The shell module is loaded by name and SHFullScreen is looked up by name, as a caller would
    // do.
    auto entry = reinterpret_cast<Entry>(GetProcAddressW(shell, u"SHFullScreen"));
    ASSERT_NE(entry, nullptr);
    // The handle is a made-up number; the entry only records it, and the test reads it back
    // unchanged.
    HWND window = reinterpret_cast<HWND>(uintptr_t(1234));
    for (DWORD flags : {DWORD(SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON),
                        DWORD(SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON)}) {
        EXPECT_TRUE(entry(window, flags));
        HWND seen = nullptr;
        DWORD seenFlags = 0;
        // LastFullScreenRequest returns the arguments of the latest call, so each pass sees its
        // own flags.
        ASSERT_TRUE(LastFullScreenRequest(&seen, &seenFlags));
        EXPECT_EQ(seen, window);
        EXPECT_EQ(seenFlags, flags);
    }
    // An unknown entry name gives null rather than a stub.
    EXPECT_EQ(GetProcAddressW(shell, u"NoSuchEntry"), nullptr);
    FreeLibrary(shell);
}

}  // namespace
