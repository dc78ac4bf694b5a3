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
