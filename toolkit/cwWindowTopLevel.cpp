// SPDX-License-Identifier: MIT
// The top-level window: its class, full-screen switch, children and message loop.
#include "toolkit/cwWindow.h"

#include "foundation/Convert.h"

#include <algorithm>
#include <limits>

namespace {

// The system window colour, as a brush value.
const HBRUSH kWindowBrush = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
// Visible, with caption, system menu and sizing frame.
constexpr DWORD kTopLevelStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN;

typedef BOOL (*FullScreenEntry)(HWND window, DWORD flags);

// A period of seconds as the timer takes it. The interval comes from the settings file:
// one longer than the timer can hold (about 49 days) is held at the longest, instead of
// wrapping round to a short one.
UINT Milliseconds(int seconds) {
    return UINT(std::clamp<int64_t>(int64_t(seconds) * 1000, 0, std::numeric_limits<UINT>::max()));
}

}  // namespace

void cwWindow::Create(const char* name) {
    Log(LOG_TRACE, "Initializing");
    const WCHAR* wideName = NarrowToWide(name);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = kWindowBrush;
    windowClass.lpszClassName = wideName;
    // Fails for a name registered before; the window then comes from that class.
    RegisterClassW(&windowClass);

    HWND handle = CreateWindowExW(0, wideName, wideName, kTopLevelStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    SetHandle(handle);
    Log(LOG_TRACE, "Created %d", HandleNumber(handle));
    BindObject(handle, this);

    DestroyHandler = nullptr;
    ActivateHandler = nullptr;
    DeactivateHandler = nullptr;
    KeyDownHandler = nullptr;
    MouseWheelHandler = nullptr;
    ResizeHandler = nullptr;
    ClickHandler = nullptr;
}

void cwWindow::SetTitle(const char* text) {
    SendMessageW(Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NarrowToWide(text)));
}

void cwWindow::SetTimer(EventHandler handler, int seconds) {
    TimerHandler = handler;
    if (handler)
        ::SetTimer(Handle, kTimerId, Milliseconds(seconds), nullptr);
    else
        KillTimer(Handle, kTimerId);
}

void cwWindow::MakeFullScreen(bool showBars) {
    SetWindowLongW(Handle, GWL_STYLE, 0);
    // Loaded for each call and freed again: nothing is kept between calls.
    HMODULE shell = LoadLibraryW(u"aygshell.dll");
    if (!shell) return;
    if (auto entry = reinterpret_cast<FullScreenEntry>(GetProcAddressW(shell, u"SHFullScreen"))) {
        DWORD flags = showBars ? SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON
                               : SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
        entry(Handle, flags);
    }
    FreeLibrary(shell);
}

void cwWindow::AddChild(cwWindow* child) {
    SetWindowPos(child->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    child->Enable();
    child->Show();
    RedrawWindow(Handle, nullptr, nullptr, kRedrawAll);
}

void cwWindow::BringToFront(int showCommand) {
    Enable();
    Show();
    RECT area{};
    GetWindowRect(Handle, &area);
    RedrawWindow(nullptr, &area, nullptr, kRedrawAll);
    ShowWindow(Handle, showCommand);
    SetForegroundWindow(Handle);
}

void cwWindow::Run() {
    ShowWindow(Handle, SW_SHOWNORMAL);
    if (ActivateHandler) ActivateHandler(this);
    MSG message;
    for (;;) {
        // 0: the quit message; -1: the window this loop serves is gone.
        BOOL got = GetMessageW(&message, Handle, 0, 0);
        if (got == 0 || got == -1) return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
