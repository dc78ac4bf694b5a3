// SPDX-License-Identifier: MIT
// The picture control: the gesture grid, the pen while disabled, the transition show and
// the paint from the cached rendering.
#include "ToolkitTest.h"
#include "pictures/DibHeader.h"
#include "toolkit/cwImage.h"

using namespace toolkit_tests;
using testing_hooks::PushPenDown;
using testing_hooks::PushPenUp;
using testing_hooks::ScreenPixel;

namespace {

constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kBlue = 0x0000FF;

// Each handler only records its call and its arguments in the journal and returns whatever Note
// returns.
bool NoteTap(cwImage*, int x, int y) { return Note("Click " + Pair(x, y)); }
bool NoteDragX(cwImage*, int delta) { return Note("DragX " + std::to_string(delta)); }
bool NoteDragY(cwImage*, int delta) { return Note("DragY " + std::to_string(delta)); }

// A full-screen parent at the screen's corner, so screen and control pixels agree, and a
// 240 x 300 picture control at its top.
class ImageControl : public ToolkitTest {
protected:
    // The bitmap is a tenth of the control each way, so every screen pixel check below also shows
    // that the picture is stretched to the control's size. Clearing the journal last keeps calls
    // made during set-up out of every test's expectations.
    void SetUp() override {
        ToolkitTest::SetUp();
        parent.Create("ToolkitImage");
        parent.MakeFullScreen(false);
        parent.Show();
        image.Create(&parent);
        image.Move(0, 0, 240, 300);
        parent.AddChild(&image);
        image.Picture.Bitmap = HalfRedHalfBlue(24, 30);
        SetForegroundWindow(parent.GetHandle());
        Pump();
        Journal().calls.clear();
    }

    static HBITMAP HalfRedHalfBlue(int width, int height) {
        // A negative height makes a top-down DIB, so row 0 of the bits is the top row of the
        // picture.
        BITMAPINFO header = DibHeader(width, -height, 24);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
        // DIB rows are padded to a multiple of four bytes. 24 pixels take 72 bytes and need no
        // padding; 25 would take 75 and be padded to 76.
        int stride = (width * 3 + 3) & ~3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = static_cast<BYTE*>(bits) + y * stride + x * 3;
                // With a width of 24, columns 0 to 11 are red and columns 12 to 23 are blue.
                DWORD c = x < width / 2 ? kRed : kBlue;
                // A 24-bit DIB stores blue, green, red in that byte order, so writing the low byte
                // first turns 0xFF0000 into a red pixel, which matches the 0xRRGGBB form that
                // ScreenPixel reports.
                p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
            }
        return bitmap;
    }

    // Pushes one pen-down and one pen-up, then pumps so the control handles both. It returns what
    // was logged at trace and debug level in the meantime.
    std::string Gesture(int x0, int y0, int x1, int y1) {
        return CaptureLog(LOG_TRACE | LOG_DEBUG, [&] {
            PushPenDown(x0, y0);
            PushPenUp(x1, y1);
            Pump();
        });
    }

    cwWindow parent;
    cwImage image;
};

TEST_F(ImageControl, TheGridDecidesBetweenTapAndDrags) {
    image.SetClickHandler(NoteTap);
    image.SetDragXHandler(NoteDragX);
    image.SetDragYHandler(NoteDragY);
    struct Case {
        int x0, y0, x1, y1;
        const char* call;
        const char* rule;
    };
    // The cases fit a grid of 24 by 30 pixel cells, counted by floor division. A move of three or
    // more cells along one axis, with none along the other, is a drag by the signed cell
    // difference. A move of fewer cells is a tap at the lift point, and three or more both ways is
    // a default tap. For example, 120,200 to 120,-15 is row 6 to row -1, so DragY -7.
    const Case cases[] = {
        {10, 150, 100, 160, "DragX 4", "DragX"},  // columns 0 and 4, rows 5 and 5
        {100, 160, 10, 150, "DragX -4", "DragX"},
        {10, 150, 20, 155, "Click 20,155", "Click"},
        {10, 150, 58, 150, "Click 58,150", "Click"},  // two cells is a tap
        {10, 150, 10, 90, "Click 10,90", "Click"},
        {100, 100, 100, 10, "DragY -3", "DragY"},  // three cells up
        {100, 20, 100, 250, "DragY 8", "DragY"},
        {10, 10, 100, 120, "Click 100,120", "DefaultClick"},  // three or more both ways
        // Lifted beyond the top or left edge: the cells go on below zero.
        {120, 200, 120, -15, "DragY -7", "DragY"},
        {200, 150, -30, 150, "DragX -10", "DragX"},
        {200, 20, 239, 0, "Click 239,0", "Click"},  // the far edges
        {200, 150, 300, 150, "DragX 4", "DragX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        // Cleared for each case, so each gesture's expectation sees only its own call.
        Journal().calls.clear();
        std::string log = Gesture(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Journal().calls, std::vector<std::string>{c.call});
        char down[32], up[32];
        // The log prints the packed lParam in hex, with x in the low word and y in the high word.
        std::snprintf(down, sizeof down, "Down %x", unsigned(MAKELPARAM(c.x0, c.y0)));
        // The WORD casts keep a negative coordinate as the 16 bits the message carries, so -15 is
        // packed as 0xFFF1.
        std::snprintf(up, sizeof up, "Up %x", unsigned(MAKELPARAM(WORD(c.x1), WORD(c.y1))));
        EXPECT_EQ(log, LogLine(image, LOG_TRACE, down) + LogLine(image, LOG_DEBUG, up) +
                           LogLine(image, LOG_DEBUG, c.rule));
        // DownPosition keeps the packed pen-down point of the last gesture the control took.
        EXPECT_EQ(image.DownPosition, DWORD(MAKELPARAM(c.x0, c.y0)));
    }
    // A control sized to nothing still judges a pen-up.
    image.Move(0, 0, 0, 0);
    // A control of zero size has no cells to divide into, yet a pen-up must still end in exactly
    // one handler call.
    Journal().calls.clear();
    SendMessageW(image.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(Journal().calls.size(), 1u);
}

TEST_F(ImageControl, EmptySlotsAndRefusedTapsFallBackToTheSystemProcedure) {
    struct Case {
        bool clickHandler;
        bool answer;
        int x1, y1;  // from 10,150
        const char* call;
        const char* rule;
        bool systemGotIt;  // the system class then tells the parent of the tap
    };
    // A plain tap runs the click handler and never falls back. A default tap falls back to the
    // system procedure when there is no click handler or when the handler answers false.
    const Case cases[] = {
        // A horizontal swipe with no DragX handler is a tap where the pen was lifted.
        {true, true, 100, 160, "Click 100,160", "DefaultClick", false},
        {true, false, 100, 160, "Click 100,160", "DefaultClick", true},
        {false, true, 100, 160, nullptr, "DefaultClick", true},
        {false, true, 100, 40, nullptr, "DefaultClick", true},
        // A tap's result is not used.
        {true, false, 12, 152, "Click 12,152", "Click", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " handler " << c.clickHandler << " answer "
                                        << c.answer);
        // No drag handler is set in this test, so every swipe here ends as a default tap.
        image.SetClickHandler(c.clickHandler ? NoteTap : nullptr);
        Journal().calls.clear();
        // This is what Note gives back, and so what the noting handler answers.
        Journal().answer = c.answer;
        std::string log = Gesture(10, 150, c.x1, c.y1);
        EXPECT_EQ(Journal().calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_TRUE(Contains(log, LogLine(image, LOG_DEBUG, c.rule)));
        // The system static class reports a tap to the parent as WM_COMMAND, which the parent logs
        // as Message:Command.
        EXPECT_EQ(Contains(log, LogLine(parent, LOG_TRACE, "Message:Command")), c.systemGotIt) << log;
    }
}

TEST_F(ImageControl, ADisabledControlSwallowsThePen) {
    image.SetClickHandler(NoteTap);
    image.SetDragXHandler(NoteDragX);
    // An enabled tap comes first, so the later silence comes from Disable and not from the set-up.
    Gesture(30, 40, 30, 40);
    ASSERT_EQ(Journal().calls, std::vector<std::string>{"Click 30,40"});
    image.Disable();
    Journal().calls.clear();
    std::string log = Gesture(100, 100, 220, 100);
    EXPECT_EQ(log, "");
    EXPECT_TRUE(Journal().calls.empty());
    // The pen-down point is still the one from the enabled tap: while disabled, even the pen-down
    // is not recorded.
    EXPECT_EQ(image.DownPosition, DWORD(MAKELPARAM(30, 40)));
    // Handed over straight, the messages answer 0 as well.
    EXPECT_EQ(SendMessageW(image.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5)), 0);
}

TEST_F(ImageControl, EverySetterMakesTheControlTakeThePenEvenWithAnEmptyHandler) {
    typedef void (*Setter)(cwImage&);
    const Setter setters[] = {
        [](cwImage& i) { i.SetClickHandler(nullptr); },
        [](cwImage& i) { i.SetDragXHandler(nullptr); },
        [](cwImage& i) { i.SetDragYHandler(nullptr); },
    };
    // Each control is new, so its style before the setter carries no SS_NOTIFY from an earlier
    // call.
    for (Setter set : setters) {
        cwImage& other = Make<cwImage>();
        other.Create(&parent);
        LONG_PTR style = GetWindowLongW(other.GetHandle(), GWL_STYLE);
        EXPECT_EQ(style, LONG_PTR(WS_CHILD | SS_BITMAP));
        set(other);
        EXPECT_EQ(GetWindowLongW(other.GetHandle(), GWL_STYLE), style | SS_NOTIFY);
    }
    // Without SS_NOTIFY the pen goes through to the parent.
    Gesture(30, 40, 30, 40);
    // The fixture's own control had no setter called in this test, and the new controls were never
    // added to the parent, so no handler runs.
    EXPECT_TRUE(Journal().calls.empty());
}

TEST_F(ImageControl, TheChildAddedLastTakesThePen) {
    cwImage& other = Make<cwImage>();
    other.Create(&parent);
    other.Move(0, 0, 240, 300);
    other.SetClickHandler([](cwImage*, int, int) { return Note("other"); });
    image.SetClickHandler([](cwImage*, int, int) { return Note("image"); });
    // Both controls cover the same area. Each AddChild raises its child above the other, so the
    // tap goes to whichever was added last, and re-adding image puts it back on top.
    parent.AddChild(&other);
    Gesture(50, 50, 50, 50);
    parent.AddChild(&image);
    Gesture(50, 50, 50, 50);
    EXPECT_EQ(Journal().calls, (std::vector<std::string>{"other", "image"}));
}

TEST_F(ImageControl, ShowWithAnEffectShowsAHiddenControlPlaysItAndInvalidates) {
    image.Hide();
    Pump();
    uint64_t start = testing_hooks::VirtualTime();
    // Show with an effect logs the plain show first and then the effect's argument.
    std::string log = CaptureLog(LOG_TRACE, [&] { image.Show(39); });
    EXPECT_EQ(log, LogLine(image, LOG_TRACE, "Show") + LogLine(image, LOG_TRACE, "Show 39"));
    EXPECT_TRUE(image.IsVisible());
    EXPECT_GT(testing_hooks::VirtualTime(), start) << "the effect ran its frames";
    // The 24-pixel-wide bitmap is stretched to 240, so pixel 60 falls in its red half and pixel
    // 180 in its blue half.
    EXPECT_EQ(ScreenPixel(60, 150), kRed);
    EXPECT_EQ(ScreenPixel(180, 150), kBlue);
    EXPECT_EQ(ScreenPixel(120, 310), 0xFFFFFFu) << "the parent's own area below the control";
    RECT update{};
    // After the effect, the whole control is still marked for a repaint, which the next pump
    // carries out.
    ASSERT_TRUE(GetUpdateRect(image.GetHandle(), &update, FALSE));
    EXPECT_EQ(update.right - update.left, 240);
    EXPECT_EQ(update.bottom - update.top, 300);
    log = CaptureLog(LOG_TRACE, [] { Pump(); });
    EXPECT_TRUE(Contains(log, LogLine(image, LOG_TRACE, "Paint 0 0 240 300"))) << log;
    EXPECT_EQ(ScreenPixel(60, 150), kRed);
}

TEST_F(ImageControl, APaintCopiesOnlyTheUpdateRectangleAndNothingWhileMarkedHidden) {
    image.Show(0);
    Pump();
    HDC screen = GetDC(nullptr);
    // Blackens the screen directly, without any window knowing, so only pixels the control
    // repaints turn red again.
    BitBlt(screen, 0, 0, 240, 300, nullptr, 0, 0, BLACKNESS);
    ReleaseDC(nullptr, screen);

    // RECT right and bottom are exclusive: 10..29 by 20..39 is repainted, while 30,39 and 29,40
    // stay black.
    RECT part{10, 20, 30, 40};
    InvalidateRect(image.GetHandle(), &part, FALSE);
    std::string log = CaptureLog(LOG_TRACE, [] { Pump(); });
    EXPECT_EQ(log, LogLine(image, LOG_TRACE, "Message:Paint") + LogLine(image, LOG_TRACE, "Paint 10 20 30 40"));
    EXPECT_EQ(ScreenPixel(10, 20), kRed);
    EXPECT_EQ(ScreenPixel(29, 39), kRed);
    EXPECT_EQ(ScreenPixel(30, 39), 0u);
    EXPECT_EQ(ScreenPixel(29, 40), 0u);

    image.Visible = false;  // the style still says visible
    // With the object's flag false, the control neither logs the paint message nor draws, even
    // though the window is invalidated.
    InvalidateRect(image.GetHandle(), nullptr, FALSE);
    log = CaptureLog(LOG_TRACE, [] { Pump(); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(ScreenPixel(60, 150), 0u);
}

TEST_F(ImageControl, ANewSizeIsRepaintedFromARenderingOfThatSize) {
    image.Show(0);
    Pump();
    // The half-size control must not reuse the 240 by 300 rendering. At 120 wide the red half ends
    // at 60, so pixel 30 is red and pixel 90 is blue.
    image.Move(0, 0, 120, 150);
    std::string log = CaptureLog(LOG_TRACE, [] { Pump(); });
    EXPECT_TRUE(Contains(log, LogLine(image, LOG_TRACE, "Paint 0 0 120 150"))) << log;
    EXPECT_EQ(ScreenPixel(30, 75), kRed);
    EXPECT_EQ(ScreenPixel(90, 75), kBlue);
    EXPECT_EQ(ScreenPixel(180, 75), 0xFFFFFFu) << "the parent repaints what the control left";
}

}  // namespace
