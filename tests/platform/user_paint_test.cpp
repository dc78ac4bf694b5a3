// SPDX-License-Identifier: MIT
// Painting straight into the screen: order, clipping, uncovering, erasing, window DCs.
#include "user_helpers.h"

using namespace user_tests;
using testing_hooks::ScreenPixel;

namespace {

constexpr DWORD kBlack = 0x000000;
constexpr DWORD kWhite = 0xFFFFFF;

class Painting : public UserTest {
protected:
    // The window paints its whole client area with rop (BLACKNESS or WHITENESS).
    static void PaintsWith(HWND w, DWORD rop) {
        Reactions()[w] = [rop](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT c;
            GetClientRect(h, &c);
            BitBlt(dc, 0, 0, c.right, c.bottom, nullptr, 0, 0, rop);
            EndPaint(h, &ps);
            result = 0;
            return true;
        };
    }
    static void BlackenScreen() {
        HDC screen = GetDC(nullptr);
        BitBlt(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, 0, 0, BLACKNESS);
        ReleaseDC(nullptr, screen);
    }
};

TEST_F(Painting, ChildrenAreCutOutOfTheirParentsPaint) {
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent);
    PaintsWith(parent, BLACKNESS);
    PaintsWith(child, WHITENESS);
    Pump();
    EXPECT_EQ(ScreenPixel(25, 25), kWhite);
    EXPECT_EQ(ScreenPixel(10, 10), kBlack);

    // The parent alone repaints: its paint does not reach the child.
    Journal().clear();
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{parent});
    EXPECT_EQ(ScreenPixel(25, 25), kWhite);
    EXPECT_EQ(ScreenPixel(49, 49), kWhite);
    EXPECT_EQ(ScreenPixel(50, 50), kBlack);
}

TEST_F(Painting, HigherWindowsAreCutOutAndWhatTheyUncoverIsRepainted) {
    HWND below = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND above = Make(WS_VISIBLE, 50, 50, 100, 100);
    HWND elsewhere = Make(WS_VISIBLE, 0, 200, 40, 40);
    HWND aboveChild = Make(WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, above);
    PaintsWith(below, BLACKNESS);
    PaintsWith(above, WHITENESS);
    PaintsWith(aboveChild, WHITENESS);
    PaintsWith(elsewhere, WHITENESS);
    Pump();
    InvalidateRect(below, nullptr, TRUE);
    Pump();
    EXPECT_EQ(ScreenPixel(75, 75), kWhite);
    EXPECT_EQ(ScreenPixel(25, 25), kBlack);

    // Hidden through its style, the higher window gives its area back at once.
    Journal().clear();
    SetWindowLongW(above, GWL_STYLE, GetWindowLongW(above, GWL_STYLE) & ~WS_VISIBLE);
    Pump();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{below});
    EXPECT_EQ(ScreenPixel(75, 75), kBlack);
    EXPECT_EQ(ScreenPixel(55, 55), kBlack);  // where its child was
    SetWindowLongW(above, GWL_STYLE, GetWindowLongW(above, GWL_STYLE) | WS_VISIBLE);
    Pump();
    EXPECT_EQ(ScreenPixel(75, 75), kWhite);

    // Destroyed, it is repainted by what lay beneath; windows elsewhere are left alone.
    Journal().clear();
    DestroyWindow(above);
    Pump();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{below});  // not the window elsewhere
    EXPECT_EQ(ScreenPixel(75, 75), kBlack);
    EXPECT_EQ(ScreenPixel(55, 55), kBlack);
    EXPECT_EQ(ScreenPixel(20, 220), kWhite);
    EXPECT_EQ(ScreenPixel(120, 120), kBlack);  // no window there: the desktop is black
}

TEST_F(Painting, DefaultPaintErasesWithTheClassBrushAndDrawsTheCaption) {
    BlackenScreen();
    HWND first = Make(WS_VISIBLE | WS_CAPTION, 0, 0, 100, 100);
    ShowWindow(first, SW_SHOW);
    Pump();
    RECT client;
    GetClientRect(first, &client);
    int captionY = 100 - client.bottom - 4;  // inside the caption bar
    EXPECT_EQ(ScreenPixel(50, 60), kWhite);
    EXPECT_EQ(ScreenPixel(50, captionY), 0x000080u);

    // Another window takes the activation: the first caption turns inactive at once,
    // before any loop runs (a modal loop would not paint the first window).
    HWND second = Make(WS_VISIBLE, 150, 150, 10, 10);
    ShowWindow(second, SW_SHOW);
    EXPECT_EQ(ScreenPixel(50, captionY), 0x808080u);
    DestroyWindow(second);
    EXPECT_EQ(ScreenPixel(50, captionY), 0x000080u);
}

TEST_F(Painting, BeginPaintGivesTheUpdateRectangleAndValidatesIt) {
    HWND w = Make(WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    RECT rect{10, 20, 30, 40};
    InvalidateRect(w, &rect, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 40);
    RECT painted{};
    bool erased = false;
    Reactions()[w] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_ERASEBKGND) erased = true;
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted = ps.rcPaint;
        EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
        EndPaint(h, &ps);
        return true;
    };
    Pump();
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 20);
    EXPECT_EQ(painted.right, 30);
    EXPECT_EQ(painted.bottom, 40);
    EXPECT_FALSE(erased);  // not asked for

    // An internal paint arrives with nothing to update.
    Journal().clear();
    RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
    Pump();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{w});
    EXPECT_EQ(painted.right, 0);
}

TEST_F(Painting, AProcedureThatSkipsBeginPaintIsNotAskedForever) {
    // A control that finds nothing to draw returns without BeginPaint; the loop must
    // still come to rest.
    HWND w = Make(WS_VISIBLE, 0, 0, 100, 100);
    Reactions()[w] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& result) {
        result = 0;
        return m == WM_PAINT;
    };
    InvalidateRect(w, nullptr, TRUE);
    RedrawWindow(w, nullptr, nullptr, RDW_INTERNALPAINT);
    Pump();
    EXPECT_EQ(Receivers(WM_PAINT), std::vector<HWND>{w});
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Painting, RedrawWindowReachesChildrenAndWindowsUnderARectangle) {
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
    HWND other = Make(WS_VISIBLE, 150, 0, 50, 50);
    Pump();
    struct Case {
        HWND window;
        RECT rect;
        bool useRect;
        UINT flags;
        std::vector<HWND> painted;
    };
    const Case cases[] = {
        {parent, {}, false, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN, {parent, child}},
        {parent, {}, false, RDW_INVALIDATE, {parent}},
        {nullptr, {0, 0, 200, 200}, true, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN, {parent, child, other}},
        {nullptr, {60, 60, 99, 99}, true, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN, {parent}},
    };
    for (const Case& c : cases) {
        Journal().clear();
        RedrawWindow(c.window, c.useRect ? &c.rect : nullptr, nullptr, c.flags);
        Pump();
        EXPECT_EQ(Receivers(WM_PAINT), c.painted);
    }
}

TEST_F(Painting, WindowDCsAreClippedToTheVisiblePartAndReleased) {
    int dcs = testing_hooks::LiveDCs();
    HWND parent = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent);
    HWND cover = Make(WS_VISIBLE, 80, 0, 50, 50);
    Pump();
    HDC dc = GetDCEx(parent, nullptr, DCX_CACHE);
    BitBlt(dc, 0, 0, 100, 100, nullptr, 0, 0, BLACKNESS);
    ReleaseDC(parent, dc);
    EXPECT_EQ(ScreenPixel(10, 10), kBlack);
    EXPECT_EQ(ScreenPixel(25, 25), kWhite);  // the child
    EXPECT_EQ(ScreenPixel(90, 10), kWhite);  // the higher window

    dc = GetDC(child);  // the origin is the child's corner
    BitBlt(dc, 0, 0, 5, 5, nullptr, 0, 0, BLACKNESS);
    ReleaseDC(child, dc);
    EXPECT_EQ(ScreenPixel(20, 20), kBlack);
    EXPECT_EQ(ScreenPixel(26, 26), kWhite);
    DestroyWindow(cover);
    EXPECT_EQ(testing_hooks::LiveDCs(), dcs);
}

}  // namespace
