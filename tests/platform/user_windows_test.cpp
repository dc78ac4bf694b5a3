// SPDX-License-Identifier: MIT
// Classes, the window tree, geometry and the values a window keeps.
#include "user_helpers.h"

using namespace user_tests;

namespace {

class Windows : public UserTest {};

TEST_F(Windows, ClassNamesAreUniqueWithoutRegardToCase) {
    WNDCLASSW c{};
    c.lpfnWndProc = RecorderProc;
    c.lpszClassName = u"OnceOnly";
    // A name is checked regardless of case, so the second registration and "onceONLY" both fail.
    EXPECT_NE(RegisterClassW(&c), 0);
    EXPECT_EQ(RegisterClassW(&c), 0);
    c.lpszClassName = u"onceONLY";
    EXPECT_EQ(RegisterClassW(&c), 0);
    c.lpszClassName = u"static";  // the system classes count too
    // The built-in class names are taken too, so "static" cannot be registered again.
    EXPECT_EQ(RegisterClassW(&c), 0);

    // Windows are made from the class registered first.
    HWND w = CreateWindowExW(0, u"ONCEONLY", u"t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A class name in any case maps to the first registration, so the window gets RecorderProc.
    EXPECT_EQ(GetWindowLongW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&RecorderProc));
}

TEST_F(Windows, SystemClassesCanBeCopiedAndCloned) {
    for (const char16_t* name : {u"STATIC", u"BUTTON", u"Button"}) {
        WNDCLASSW c{};
        // A null module and the program's own module both find the system classes. "BUTTON" and
        // "Button" name the same class.
        ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), name, &c));
        EXPECT_NE(c.lpfnWndProc, nullptr);
        EXPECT_NE(c.hbrBackground, nullptr);
    }
    WNDCLASSW c{};
    GetClassInfoW(nullptr, u"STATIC", &c);
    // The background is a system colour index, not a real brush: COLOR_WINDOW + 1, the usual Win32
    // form for colour brushes, marked with SYS_COLOR_INDEX_FLAG.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.hbrBackground), uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
    c.lpszClassName = u"ClonedStatic";
    c.style |= CS_DBLCLKS;
    // The copied class, registered under a new name with CS_DBLCLKS added, is then found by its
    // lowercase name with the extra style kept.
    EXPECT_NE(RegisterClassW(&c), 0);
    WNDCLASSW copy{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"clonedstatic", &copy));
    EXPECT_EQ(copy.style & CS_DBLCLKS, UINT(CS_DBLCLKS));
    EXPECT_FALSE(GetClassInfoW(nullptr, u"NoSuchClass", &copy));
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
}

TEST_F(Windows, DefaultSizeIsTheWholeScreen) {
    // CW_USEDEFAULT for both position and size places the window at 0,0 at full screen size.
    HWND w = Make(0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    RECT r;
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(Windows, FrameSeparatesWindowAndClientRectangles) {
    struct Case {
        DWORD style;
        bool frame;
        bool caption;
    };
    const Case cases[] = {
        {0x10CC0000, true, true},  // the toolkit's top-level style
        {WS_CAPTION, true, true},
        {WS_THICKFRAME, true, false},
        {WS_POPUP, false, false},
        {0, false, false},
    };
    for (const Case& c : cases) {
        HWND w = Make(c.style, 10, 20, 100, 80);
        RECT outer, inner;
        GetWindowRect(w, &outer);
        GetClientRect(w, &inner);
        EXPECT_EQ(inner.left, 0);
        EXPECT_EQ(inner.top, 0);
        // The window rectangle always keeps the requested 100 pixels; a frame only shrinks the
        // client rectangle inside it.
        EXPECT_EQ(outer.right - outer.left, 100);
        if (c.frame) EXPECT_LT(inner.right, 100) << std::hex << c.style;
        else EXPECT_EQ(inner.right, 100) << std::hex << c.style;
        int frameHeight = 80 - inner.bottom, frameWidth = 100 - inner.right;
        // A caption adds to the height lost, so that loss exceeds the width lost. With no caption,
        // top and bottom lose as much as left and right do.
        if (c.caption) EXPECT_GT(frameHeight, frameWidth) << std::hex << c.style;
        else EXPECT_EQ(frameHeight, frameWidth) << std::hex << c.style;
        DestroyWindow(w);
    }
}

TEST_F(Windows, SetWindowPosReportsOnlyClientSizeChanges) {
    HWND w = Make(WS_CAPTION | WS_VISIBLE, 0, 0, 100, 80);
    RECT client;
    GetClientRect(w, &client);
    Journal().clear();
    // sizes() expects every WM_SIZE to say SIZE_RESTORED and returns each client size as a width,
    // height pair. It clears the journal, so each call sees only what came since the last.
    auto sizes = [] {
        std::vector<std::pair<int, int>> out;
        for (const Seen& s : Only(WM_SIZE)) {
            EXPECT_EQ(s.wParam, WPARAM(SIZE_RESTORED));
            out.push_back({LOWORD(s.lParam), HIWORD(s.lParam)});
        }
        Journal().clear();
        return out;
    };
    using Sizes = std::vector<std::pair<int, int>>;

    SetWindowPos(w, nullptr, 30, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE);  // a move keeps the size
    EXPECT_EQ(sizes(), Sizes{});
    SetWindowPos(w, nullptr, 30, 40, 100, 80, SWP_NOZORDER);  // same size again
    EXPECT_EQ(sizes(), Sizes{});
    SetWindowPos(w, nullptr, 0, 0, 120, 80, SWP_NOZORDER);
    // Widening the window from 100 to 120 widens the client by the same 20 pixels; the height is
    // unchanged.
    EXPECT_EQ(sizes(), (Sizes{{int(client.right) + 20, int(client.bottom)}}));

    // Dropping the caption through the style: the client area grows at once, and the
    // next SetWindowPos of the same window size reports it.
    SetWindowLongW(w, GWL_STYLE, WS_VISIBLE);
    RECT grown;
    GetClientRect(w, &grown);
    EXPECT_EQ(grown.right, 120);
    EXPECT_EQ(grown.bottom, 80);
    // A style change recomputes the client rectangle at once but sends no WM_SIZE.
    EXPECT_EQ(sizes(), Sizes{});
    SetWindowPos(w, nullptr, 0, 0, 120, 80, SWP_NOZORDER);
    // The window size is unchanged, yet the 120x80 client differs from the last size reported, so
    // WM_SIZE is sent. Repeating the call then sends nothing.
    EXPECT_EQ(sizes(), (Sizes{{120, 80}}));
    SetWindowPos(w, nullptr, 0, 0, 120, 80, SWP_NOZORDER);
    EXPECT_EQ(sizes(), Sizes{});
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.bottom, 80);
}

TEST_F(Windows, ChildCoordinatesAreRelativeToTheParentClientArea) {
    HWND parent = Make(WS_CAPTION | WS_VISIBLE, 10, 10, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent);
    RECT p, c;
    GetWindowRect(parent, &p);
    GetWindowRect(child, &c);
    RECT pc;
    GetClientRect(parent, &pc);
    // The side frame is taken as half the width lost.
    int frame = (200 - pc.right) / 2;
    // This value is the height lost less the bottom frame: the caption plus the top edge.
    int caption = 200 - pc.bottom - frame;
    EXPECT_EQ(c.left, p.left + frame + 5);
    EXPECT_EQ(c.top, p.top + caption + 6);
    EXPECT_EQ(c.right - c.left, 50);
    EXPECT_EQ(GetParent(child), parent);
    // The last argument of Make is the child's id, which GetDlgCtrlID gives back.
    EXPECT_EQ(GetDlgCtrlID(Make(WS_CHILD, 0, 0, 1, 1, parent, kRecorder, 77)), 77);
}

TEST_F(Windows, LongValuesArePointerSized) {
    HWND w = Make(WS_VISIBLE, 0, 0, 10, 10);
    static int object;
    LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&object);
    // The old value 0 is returned. The stored value keeps its full pointer width when read back.
    EXPECT_EQ(SetWindowLongW(w, GWL_USERDATA, pointer), 0);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), pointer);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), LONG_PTR(WS_VISIBLE));
    // Setting the style returns the previous style.
    EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, WS_VISIBLE | SS_NOTIFY), LONG_PTR(WS_VISIBLE));
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), LONG_PTR(WS_VISIBLE | SS_NOTIFY));
    // An index the window does not know reads as 0.
    EXPECT_EQ(GetWindowLongW(w, 12345), 0);
}

TEST_F(Windows, TextIsKeptByTheDefaultProcedure) {
    HWND w = Make(WS_CAPTION, 0, 0, 100, 100);
    EXPECT_TRUE(SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Photo 1.jpg")));
    WCHAR buffer[64];
    // The count leaves out the terminator: "Photo 1.jpg" is 11 characters.
    EXPECT_EQ(SendMessageW(w, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer)), 11);
    EXPECT_EQ(std::u16string(buffer), u"Photo 1.jpg");
    // A short buffer gets what fits, terminated.
    EXPECT_EQ(SendMessageW(w, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_EQ(std::u16string(buffer), u"Photo");
    // A null text clears the window's text.
    SendMessageW(w, WM_SETTEXT, 0, 0);
    EXPECT_EQ(GetWindowTextW(w, buffer, 64), 0);
}

TEST_F(Windows, FindWindowLooksForTopLevelClassesOfThisProcess) {
    // The fixture starts with no recorder window.
    EXPECT_EQ(FindWindowW(kRecorder, nullptr), nullptr);
    HWND parent = Make(WS_VISIBLE, 0, 0, 10, 10);
    Make(WS_CHILD, 0, 0, 1, 1, parent, kDoubleRecorder);
    // The class name is matched regardless of case.
    EXPECT_EQ(FindWindowW(u"RECORDER", nullptr), parent);
    EXPECT_EQ(FindWindowW(kDoubleRecorder, nullptr), nullptr);  // children do not count
    DestroyWindow(parent);
    EXPECT_EQ(FindWindowW(kRecorder, nullptr), nullptr);
}

TEST_F(Windows, BadHandlesFailCleanly) {
    HWND stale = Make(0, 0, 0, 10, 10);
    DestroyWindow(stale);
    HDC screen = GetDC(nullptr);
    // Null, a destroyed window, a DC handle passed as a window, and a number that never was a
    // handle.
    const HWND bad[] = {nullptr, stale, reinterpret_cast<HWND>(screen), reinterpret_cast<HWND>(uintptr_t(0xDEAD))};
    for (HWND h : bad) {
        RECT r{1, 2, 3, 4};
        PAINTSTRUCT ps;
        MSG msg;
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(GetWindowRect(h, &r));
        EXPECT_FALSE(GetClientRect(h, &r));
        EXPECT_EQ(GetWindowLongW(h, GWL_USERDATA), 0);
        EXPECT_EQ(SetWindowLongW(h, GWL_USERDATA, 5), 0);
        EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 5, 5, SWP_NOZORDER));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_EQ(SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0);
        EXPECT_EQ(BeginPaint(h, &ps), nullptr);
        EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
        EXPECT_FALSE(KillTimer(h, 1));
        EXPECT_FALSE(SetForegroundWindow(h));
        // A null window has its own meaning for InvalidateRect, so the destroyed handle is tried
        // in its place.
        EXPECT_FALSE(InvalidateRect(h ? h : stale, nullptr, TRUE));
        EXPECT_EQ(DefWindowProcW(h, WM_CLOSE, 0, 0), 0);
        // For null, these three calls mean the thread, any window and the screen, so they are only
        // checked with the other handles.
        if (h) {
            EXPECT_FALSE(PostMessageW(h, WM_USER, 0, 0));
            // GetMessageW returns -1 for a bad window, not 0, so a loop testing > 0 ends.
            EXPECT_EQ(GetMessageW(&msg, h, 0, 0), -1);
            EXPECT_EQ(GetDC(h), nullptr);
        }
    }
    ReleaseDC(nullptr, screen);
    WNDCLASSW empty{};
    // A null class or one with neither procedure nor name is refused.
    EXPECT_EQ(RegisterClassW(nullptr), 0);
    EXPECT_EQ(RegisterClassW(&empty), 0);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(Make(WS_CHILD, 0, 0, 1, 1, stale), nullptr);
    // A child needs a live parent; null and destroyed parents both fail.
    EXPECT_EQ(Make(WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);
}

}  // namespace
