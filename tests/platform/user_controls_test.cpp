// SPDX-License-Identifier: MIT
// How the system controls look: a label's text, a button's raised and pressed faces.
#include "user_helpers.h"

using namespace user_tests;
using namespace testing_hooks;

namespace {

class Controls : public UserTest {};

std::vector<DWORD> Pixels(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    std::vector<DWORD> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(ScreenPixel(x, y));
    return out;
}

int CountNot(const std::vector<DWORD>& pixels, DWORD color) {
    int n = 0;
    for (DWORD p : pixels) n += p != color;
    return n;
}

// A system control on a plain top-level window, painted.
HWND ShowControl(const char16_t* cls, const char16_t* text, int x, int y, int width, int height) {
    HWND top = Make(WS_VISIBLE, 0, 0, 200, 200);
    HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE, x, y, width, height, top, nullptr, nullptr,
                                   nullptr);
    Pump();
    return control;
}

TEST_F(Controls, LabelsShowTheirTextOnWhite) {
    HWND label = ShowControl(u"STATIC", u"ZK_Label", 10, 10, 150, 20);
    auto shown = Pixels(label);
    EXPECT_GT(CountNot(shown, 0xFFFFFF), 10);
    // Left-aligned: the right half of a short text's label stays white.
    RECT r;
    GetWindowRect(label, &r);
    for (int y = r.top; y < r.bottom; ++y) EXPECT_EQ(ScreenPixel(r.right - 5, y), 0xFFFFFFu);

    SendMessageW(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
    Pump();
    EXPECT_EQ(CountNot(Pixels(label), 0xFFFFFF), 0);
}

TEST_F(Controls, ButtonsLookPressedWhileThePenIsOnThem) {
    HWND button = ShowControl(u"BUTTON", u"Cancel", 100, 100, 60, 24);
    auto raised = Pixels(button);
    EXPECT_GT(CountNot(raised, GetSysColor(COLOR_BTNFACE)), 20);  // edge and text
    PushPenDown(130, 110);
    Pump();
    auto pressed = Pixels(button);
    EXPECT_NE(pressed, raised);
    EXPECT_NE(ScreenPixel(100, 100), raised[0]);  // the lit corner darkens
    PushPenUp(130, 110);
    Pump();
    EXPECT_EQ(Pixels(button), raised);
}

}  // namespace

namespace cloned {

// Controls made the toolkit's way: a system class copied with GetClassInfoW, registered
// under a new name with a procedure of its own that hands everything to the saved one,
// and a parent that sends every WM_COMMAND naming a control back to that control.
WNDPROC savedButton = nullptr;
WNDPROC savedStatic = nullptr;
std::vector<Seen> seen;

LRESULT CloneProc(WNDPROC saved, HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (GetWindowLongW(hwnd, GWL_USERDATA)) seen.push_back({hwnd, m, wp, lp});
    return CallWindowProcW(saved, hwnd, m, wp, lp);
}
LRESULT ButtonClone(HWND h, UINT m, WPARAM wp, LPARAM lp) { return CloneProc(savedButton, h, m, wp, lp); }
LRESULT StaticClone(HWND h, UINT m, WPARAM wp, LPARAM lp) { return CloneProc(savedStatic, h, m, wp, lp); }

void Clone(const char16_t* system, const char16_t* name, WNDPROC proc, WNDPROC& saved, UINT extraStyle) {
    WNDCLASSW c{};
    if (GetClassInfoW(nullptr, name, &c)) return;  // registered by an earlier test
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), system, &c));
    saved = c.lpfnWndProc;
    c.lpfnWndProc = proc;
    c.lpszClassName = name;
    c.style |= extraStyle;
    ASSERT_NE(RegisterClassW(&c), 0);
}

std::vector<Seen> Of(HWND hwnd, UINT message) {
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.hwnd == hwnd && s.message == message) out.push_back(s);
    return out;
}

}  // namespace cloned

TEST_F(Controls, ClonedSystemClassesWorkThroughTheSavedProcedure) {
    using namespace cloned;
    Clone(u"BUTTON", u"ClonedButton", ButtonClone, savedButton, 0);
    Clone(u"STATIC", u"ClonedList", StaticClone, savedStatic, CS_DBLCLKS);
    seen.clear();
    HWND top = Make(WS_VISIBLE, 0, 0, 200, 200);
    ShowWindow(top, SW_SHOW);
    Reactions()[top] = [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& result) {
        if (m != WM_COMMAND || !lp) return false;
        result = SendMessageW(reinterpret_cast<HWND>(lp), m, wp, lp);
        return true;
    };
    // Messages sent while the windows are made, before the user data is set, reach the
    // saved procedures with the clones' handles.
    HWND button = CreateWindowExW(0, u"ClonedButton", u"ClonedButton", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, top,
                                  nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, u"ClonedList", u"ClonedList", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 0, 0, top,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(list, nullptr);
    for (HWND h : {button, list}) SetWindowLongW(h, GWL_USERDATA, 1);
    SetWindowPos(button, nullptr, 150, 0, 50, 20, SWP_NOZORDER);
    SetWindowPos(list, nullptr, 0, 20, 200, 180, SWP_NOZORDER);
    SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Cancel"));
    Pump();
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowTextW(button, text, 16), 6);

    // A tap on the button comes back to it as one WM_COMMAND naming it.
    PushPenDown(160, 10);
    PushPenUp(160, 10);
    Pump();
    auto commands = Of(button, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(0, BN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(button));

    // A double tap on the list: down, up, then the second down as a double click, and one
    // notification per lifted pen.
    for (int i = 0; i < 2; ++i) {
        PushPenDown(20, 50);
        PushPenUp(20, 50);
    }
    Pump();
    EXPECT_EQ(Of(list, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(list, WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(Of(list, WM_LBUTTONUP).size(), 2u);
    commands = Of(list, WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(0, STN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(list));
}
