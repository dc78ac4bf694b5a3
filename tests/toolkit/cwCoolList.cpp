// SPDX-License-Identifier: MIT
#include "toolkit/cwCoolList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitTest.h"

namespace {

constexpr int kRow = 24;
constexpr DWORD kWhite = 0xFFFFFF;

int selections = 0;
bool CountSelection(cwCoolList*) {
    ++selections;
    return true;
}

using toolkit_tests::Pump;

// A 240 by 240 list 20 pixels below the top of a window without caption, so a pen can
// leave it upwards and still be on the window.
class CoolList : public testing::Test {
protected:
    void SetUp() override {
        testing_hooks::ResetWindows();
        selections = 0;
        parent.Create("CoolListTest");
        SetWindowLongW(parent.GetHandle(), GWL_STYLE, WS_VISIBLE);
        SetWindowPos(parent.GetHandle(), nullptr, 0, 0, 240, 320, SWP_NOZORDER);
        list.Create(&parent);
        list.Clear();  // the cases of a table reuse the object
        parent.AddChild(&list);
        list.Move(0, 20, 240, 240);
        list.SetSelectHandler(CountSelection);
    }
    void TearDown() override { testing_hooks::ResetWindows(); }

    void Fill(int count) {
        for (int i = 0; i < count; ++i) list.Add(("Item " + std::to_string(i)).c_str());
        Pump();
    }
    // Puts a different Top in place as a finished scroll would leave it.
    void ScrolledTo(int top) {
        list.Top = top;
        list.NeedsRender = true;
        InvalidateRect(list.GetHandle(), nullptr, FALSE);
        Pump();
    }
    POINT Screen(int x, int y) {
        POINT point{x, y};
        ClientToScreen(list.GetHandle(), &point);
        return point;
    }
    // A pen put down and lifted at two heights of the list's client area.
    void Drag(int downY, int upY) {
        POINT down = Screen(100, downY), up = Screen(100, upY);
        testing_hooks::PushPenDown(down.x, down.y);
        testing_hooks::PushPenUp(up.x, up.y);
        Pump();
    }
    void Tap(int y) { Drag(y, y); }
    DWORD Pixel(int x, int y) {
        POINT point = Screen(x, y);
        return testing_hooks::ScreenPixel(point.x, point.y);
    }
    std::vector<DWORD> Pixels() {
        std::vector<DWORD> pixels;
        for (int y = 0; y < list.GetHeight(); ++y)
            for (int x = 0; x < 240; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    int BitmapHeight() {
        BITMAP bitmap{};
        GetObjectW(list.ListBitmap, sizeof bitmap, &bitmap);
        return bitmap.bmHeight;
    }

    cwWindow parent;
    cwCoolList list;
};

// Red text over white: every pixel is a blend of the two.
bool RedOnWhite(DWORD pixel) { return (pixel >> 16) == 0xFF && ((pixel >> 8) & 0xFF) == (pixel & 0xFF); }

struct DragCase {
    const char* name;
    int items;
    int top;
    int downY;
    int upY;
    int move;
};

TEST_F(CoolList, DragsScrollByTheRowsDraggedOrByPages) {
    // 240 pixels: 10 visible rows; more than 7 rows dragged is two pages, more than 5 one.
    const DragCase cases[] = {
        {"two rows", 30, 0, 6 * kRow + 5, 4 * kRow + 5, 2},
        {"six rows make a page", 30, 0, 9 * kRow + 5, 3 * kRow + 5, 10},
        {"eight rows make two pages", 30, 0, 9 * kRow + 5, 1 * kRow + 5, 20},
        {"six rows down go back a page", 30, 20, 3 * kRow + 5, 9 * kRow + 5, -10},
        {"clamped at the end", 30, 20, 9 * kRow + 5, 1 * kRow + 5, 0},
        {"clamped at the start", 30, 3, 1 * kRow + 5, 9 * kRow + 5, -3},
        {"fewer items than rows", 5, 0, 9 * kRow + 5, 1 * kRow + 5, 0},
        // The pen-up of a swipe that left the control upwards lies above it: row -1.
        {"released above the control", 30, 0, 5 * kRow + 5, -15, 10},
        {"released far below", 30, 10, 2 * kRow, 400, -10},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Fill(c.items);
        ScrolledTo(c.top);
        uint64_t before = testing_hooks::VirtualTime();
        std::string log = CaptureLog(LOG_TRACE, [&] { Drag(c.downY, c.upY); });
        EXPECT_NE(log.find("Top is " + std::to_string(c.top) + " Move " + std::to_string(c.move)), std::string::npos)
            << log;
        EXPECT_EQ(list.Top, c.top + c.move);
        EXPECT_EQ(list.PendingMove, 0);
        // 6 frames a row and one more, 20 ms each; no move, no animation.
        uint64_t frames = c.move == 0 ? 0 : 6 * std::abs(c.move) + 1;
        EXPECT_EQ(testing_hooks::VirtualTime() - before, frames * 20);
        EXPECT_EQ(selections, 0);
    }
}

TEST_F(CoolList, ScrollByIsClampedToTheItems) {
    Fill(30);
    ScrolledTo(1);
    list.ScrollBy(-3);
    EXPECT_EQ(list.PendingMove, -1);
    Pump();
    EXPECT_EQ(list.Top, 0);
    list.ScrollBy(100);
    Pump();
    EXPECT_EQ(list.Top, 20);
}

// Whether a red pixel lies in the rows from top to bottom of the list.
bool HasText(const std::vector<DWORD>& pixels, int top, int bottom) {
    for (int at = top * 240; at < bottom * 240; ++at)
        if (pixels[at] != kWhite) return true;
    return false;
}

TEST_F(CoolList, AnimatedScrollEndsOnTheSameImageAsADirectPaint) {
    // Ten whole rows and the top of an eleventh, which shows too.
    list.Move(0, 20, 240, 250);
    // Longer than the band a paint renders at once: the animation renders on the way.
    Fill(1000);
    list.ScrollBy(700);
    Pump();
    ASSERT_EQ(list.Top, 700);
    std::vector<DWORD> scrolled = Pixels();
    EXPECT_TRUE(HasText(scrolled, 240, 250));
    ScrolledTo(700);
    EXPECT_EQ(Pixels(), scrolled);
    // The band holds the screen and no more than two pages besides.
    EXPECT_LE(BitmapHeight(), 250 + 2 * 240 + 2 * kRow);
    list.ScrollBy(-650);
    Pump();
    std::vector<DWORD> back = Pixels();
    ScrolledTo(50);
    EXPECT_EQ(Pixels(), back);
}

TEST_F(CoolList, TapSelectsFramesAndReportsTheRow) {
    Fill(30);
    ScrolledTo(12);
    std::string log = CaptureLog(LOG_TRACE | LOG_DEBUG, [&] { Tap(3 * kRow + 10); });
    EXPECT_EQ(list.Selected, 15);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(list.DownRow, -1);
    EXPECT_STREQ(list.GetSelectedText(), "Item 15");
    EXPECT_NE(log.find("Message:Click"), std::string::npos);
    EXPECT_NE(log.find("Selected 15"), std::string::npos);
    // A raised frame 18 pixels high around visible row 3: light top and left, dark bottom and right.
    int top = 3 * kRow + 2, bottom = 3 * kRow + 19;
    EXPECT_EQ(Pixel(120, top), 0xE0E0E0u);
    EXPECT_EQ(Pixel(0, top + 8), 0xE0E0E0u);
    EXPECT_EQ(Pixel(120, bottom), 0x404040u);
    EXPECT_EQ(Pixel(239, top + 8), 0x404040u);
    EXPECT_EQ(Pixel(120, bottom + 1), kWhite);
    EXPECT_EQ(Pixel(120, 2 * kRow + 19), kWhite);  // the row above is not framed
}

TEST_F(CoolList, RowsAreRedTextOnWhite) {
    Fill(3);
    bool solidRed = false;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            DWORD pixel = Pixel(x, y);
            ASSERT_TRUE(RedOnWhite(pixel)) << x << "," << y << " " << std::hex << pixel;
            solidRed |= pixel == 0xFF0000;
            // Text stays in its rectangle: nothing below the third row.
            if (y >= 3 * kRow) {
                ASSERT_EQ(pixel, kWhite);
            }
        }
    }
    EXPECT_TRUE(solidRed);
}

TEST_F(CoolList, DoubleTapActsAsOneTap) {
    Fill(30);
    POINT point = Screen(50, 2 * kRow + 10);
    std::string log = CaptureLog(LOG_TRACE, [&] {
        for (int tap = 0; tap < 2; ++tap) {
            testing_hooks::PushPenDown(point.x, point.y);
            testing_hooks::PushPenUp(point.x, point.y);
        }
        Pump();
    });
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(list.Selected, 2);
    EXPECT_NE(log.find("Message:DblClick"), std::string::npos);
}

TEST_F(CoolList, EmptyListPaintsWhiteAndIgnoresTaps) {
    Fill(0);
    std::string log = CaptureLog(LOG_TRACE, [&] { Tap(3 * kRow + 5); });
    EXPECT_EQ(list.Selected, 3);
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(log.find("Message:Click"), std::string::npos);
    EXPECT_STREQ(list.GetSelectedText(), "");
    for (DWORD pixel : Pixels()) ASSERT_EQ(pixel, kWhite);
}

TEST_F(CoolList, ItemTextsOutsideTheItemsAndTooLongOnes) {
    std::string longAscii(2000, 'a');
    // An accented letter (two bytes) across the 1023-byte cut is left out whole.
    std::string straddling = std::string(1022, 'b') + "\xC3\xA9" + "tail";
    list.Add("first");
    list.Add(longAscii.c_str());
    list.Add(straddling.c_str());
    EXPECT_STREQ(list.GetItemText(-1), "");
    EXPECT_STREQ(list.GetItemText(3), "");
    EXPECT_STREQ(list.GetItemText(0), "first");
    EXPECT_EQ(std::string(list.GetItemText(1)), longAscii.substr(0, 1023));
    EXPECT_EQ(std::string(list.GetItemText(2)), std::string(1022, 'b'));
}

TEST_F(CoolList, WheelDoesNotScrollByItself) {
    Fill(30);
    std::string log = CaptureLog(LOG_TRACE, [&] {
        SendMessageW(list.GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-120))), 0);
        Pump();
    });
    EXPECT_EQ(list.Top, 0);
    EXPECT_NE(log.find("Message:MouseWheel"), std::string::npos);
}

TEST_F(CoolList, ClassIsRegisteredOncePerProcess) {
    cwCoolList second;
    std::string log = CaptureLog(LOG_TRACE, [&] { second.Create(&parent); });
    EXPECT_EQ(log.find("Initializing"), std::string::npos);
    EXPECT_NE(log.find("Created"), std::string::npos);
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_FALSE(second.IsVisible());
}

}  // namespace
