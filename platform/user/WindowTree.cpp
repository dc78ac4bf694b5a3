// SPDX-License-Identifier: MIT
// The window tree: creation, destruction, geometry, styles and the window's own values.
#include "gdi/Screen.h"
#include "gdi/UiScale.h"
#include "kernel/Handles.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "user/Classes.h"
#include "user/InstanceWindows.h"
#include "user/Window.h"
#include "user/Windows.h"

#include <algorithm>
#include <cstring>

namespace platform::user {

// Created on first call, so code that touches window state during static initialisation still
// finds it.
State& state() {
    static State* s = new State;  // lives to process exit: windows may outlive static destruction
    return *s;
}

Window* Find(HWND handle) {
    // A null handle returns at once without a lookup.
    if (!handle) return nullptr;
    return Lookup<Window>(handle, HandleKind::Window);
}

RECT FrameInsets(DWORD style) {
    RECT r{};
    // WS_CAPTION is tested as a whole, so WS_BORDER alone gives a 2-pixel border and no caption.
    // An overlapped window at UI scale 2 gets insets 2, 2 + 18*2 = 38, 2, 2.
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) r = {kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth};
    // The caption holds a line of the UI font, which grows with the UI scale.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += kCaptionHeight * UiScale();
    return r;
}

RECT WindowScreenRect(const Window* w) {
    RECT r = w->rect;
    // Parent client origins are added up the chain: a parent client at screen (10,30) and a child
    // rect (5,5)-(55,25) give (15,35)-(65,55).
    if (w->parent) {
        RECT p = ClientScreenRect(w->parent);
        r.left += p.left;
        r.right += p.left;
        r.top += p.top;
        r.bottom += p.top;
    }
    return r;
}

RECT ClientScreenRect(const Window* w) {
    RECT r = WindowScreenRect(w);
    r.left += w->insets.left;
    r.top += w->insets.top;
    // The clamps keep the client rect empty rather than inverted when the frame is thicker than
    // the window: a 3-pixel-tall window with insets 2 and 2 gets bottom equal to top.
    r.right = std::max(r.left, r.right - w->insets.right);
    r.bottom = std::max(r.top, r.bottom - w->insets.bottom);
    return r;
}

bool IsShown(const Window* w) {
    for (; w; w = w->parent)
        if (!(w->style & WS_VISIBLE) || w->destroying) return false;
    return true;
}

Window* TopLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

bool IsWithin(const Window* w, const Window* ancestor) {
    // The window counts as within itself; a null w is within nothing.
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

namespace {

// The z-order list a window sits in, bottom to top.
std::vector<Window*>& SiblingsOf(Window* w) { return w->parent ? w->parent->children : state().topLevels; }

void Unlink(Window* w) {
    auto& list = SiblingsOf(w);
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Frees the handles of a window and its descendants; the records wait in the graveyard.
void Release(Window* w) {
    // Descendants go first, and the children list is cleared. Timers, queued messages and every
    // state handle naming the window are dropped, so nothing reaches it later. Only top-level
    // windows report to the instance tracking, matching CreateWindowExW. The record stays in the
    // graveyard because a procedure up the stack may still hold the pointer.
    for (Window* child : w->children) Release(child);
    w->children.clear();
    State& s = state();
    DropTimers(w->handle);
    DropQueued(w->handle);
    if (s.capture == w->handle) s.capture = nullptr;
    if (s.lastDownWindow == w->handle) s.lastDownWindow = nullptr;
    if (s.active == w->handle) s.active = nullptr;
    if (!w->parent) platform::InstanceWindowDestroyed(w->className);
    FreeHandle(w->handle);
    s.graveyard.push_back(w);
}

void CollectPreorder(Window* w, std::vector<HWND>& out) {
    // The flag is set before any WM_DESTROY goes out, so IsShown turns false and a nested
    // DestroyWindow or CreateWindowExW sees the window as going.
    w->destroying = true;
    out.push_back(w->handle);
    for (Window* child : w->children) CollectPreorder(child, out);
}

// Negative sizes become 0.
int ClampSize(int v) { return v < 0 ? 0 : v; }

// Notes the screen area a shown window takes up; Repaint hands that area to whatever
// lies there once the window has moved, changed or gone.
class Uncovering {
public:
    explicit Uncovering(const Window* w) {
        pixman_region32_init(&area_);
        // A window that is not shown notes an empty area, so Repaint then uncovers nothing.
        if (IsShown(w)) CoveredRegion(w, &area_);
    }
    ~Uncovering() { pixman_region32_fini(&area_); }
    Uncovering(const Uncovering&) = delete;
    Uncovering& operator=(const Uncovering&) = delete;
    void Repaint() { InvalidateScreenArea(&area_, true); }

private:
    pixman_region32_t area_;
};

void ClientSize(const Window* w, int& width, int& height) {
    // The window size minus the insets, at least 0: a 100x50 window with insets 2, 38, 2, 2 gives
    // 96x10.
    width = std::max(0, int(w->rect.right - w->rect.left - w->insets.left - w->insets.right));
    height = std::max(0, int(w->rect.bottom - w->rect.top - w->insets.top - w->insets.bottom));
}

// Shows or hides by the style bit, repainting what changes on screen.
void ApplyVisibility(Window* w, DWORD newStyle) {
    bool was = (w->style & WS_VISIBLE) != 0;
    bool now = (newStyle & WS_VISIBLE) != 0;
    // With the visible bit unchanged, the other style bits are still taken over and nothing is
    // repainted.
    if (was == now) {
        w->style = newStyle;
        return;
    }
    if (!now) {
        // The area is noted while the window is still visible, then handed to what lies beneath
        // once the bit is cleared.
        Uncovering before(w);
        w->style = newStyle;
        before.Repaint();
    } else {
        w->style = newStyle;
        // The window and its children are invalidated with erase so that they all paint.
        InvalidateWindow(w, nullptr, true, true);
    }
}

// A new style: the frame follows it at once (WM_SIZE waits for the next SetWindowPos),
// and a changed WS_VISIBLE shows or hides the window.
void ChangeStyle(Window* w, DWORD style) {
    RECT insets = FrameInsets(style);
    // Only a frame change repaints here; the old area is noted before the new insets are set.
    if (std::memcmp(&insets, &w->insets, sizeof insets) != 0) {
        Uncovering before(w);
        w->insets = insets;
        before.Repaint();
    }
    ApplyVisibility(w, style);
}

}  // namespace

void CollectGarbage() {
    State& s = state();
    // While any window procedure runs, records stay in the graveyard, so pointers held on the
    // stack stay valid.
    if (s.callDepth > 0) return;
    std::vector<Window*> dead;
    // The swap empties the graveyard before the first record is deleted.
    dead.swap(s.graveyard);
    for (Window* w : dead) delete w;
}

void RaiseTopLevel(Window* w) {
    // A child raises its top-level ancestor; a window already on top causes no repaint.
    w = TopLevelOf(w);
    auto& list = state().topLevels;
    if (!w || list.empty() || list.back() == w) return;
    Unlink(w);
    list.push_back(w);
    // It may have been partly covered, so the whole window repaints.
    if (IsShown(w)) InvalidateWindow(w, nullptr, true, true);
}

HWND FindLocalTopLevel(LPCWSTR className, LPCWSTR windowName) {
    // Values below 0x10000 are integer atoms rather than string pointers and never match a local
    // window.
    if (!className || reinterpret_cast<uintptr_t>(className) < 0x10000) return nullptr;
    const auto& list = state().topLevels;
    // The search runs from the top of the z-order, so the topmost match wins. A null windowName
    // matches any title, and windows being destroyed are skipped.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = *it;
        if (w->destroying || !SameName(w->className, className)) continue;
        if (windowName && w->text != windowName) continue;
        return w->handle;
    }
    return nullptr;
}

BOOL ActivateLocalWindow(HWND window) {
    // A child handle resolves to its top-level window.
    Window* w = TopLevelOf(Find(window));
    if (!w || w->destroying) return FALSE;
    RaiseTopLevel(w);
    // WM_ACTIVATE is sent only when the window is not already active.
    if (state().active != w->handle) Activate(w, WA_ACTIVE);
    return TRUE;
}

}  // namespace platform::user

using namespace platform::user;
using platform::CurrentBackend;
using platform::HandleKind;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const RegisteredClass* cls = FindClass(className);
    // The class is checked first, then the parent handle, then WS_CHILD's need for a parent; each
    // failure sets its own error and creates nothing.
    if (!cls) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window* parentWindow = nullptr;
    if (parent) {
        parentWindow = Find(parent);
        if (!parentWindow || parentWindow->destroying) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    if ((style & WS_CHILD) && !parentWindow) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(style & WS_CHILD)) parentWindow = nullptr;  // an owner is not a parent here

    // CW_USEDEFAULT for x also puts y at 0, whatever y was passed.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        if (parentWindow) {
            width = height = 0;
        } else {
            // A default-sized top-level window fills the screen: on an 800x480 screen with default
            // position it gets (0,0)-(800,480).
            width = GetSystemMetrics(SM_CXSCREEN);
            height = GetSystemMetrics(SM_CYSCREEN);
        }
    }

    auto* w = new Window;
    w->className = cls->name;
    w->classStyle = cls->info.style;
    w->brush = cls->info.hbrBackground;
    w->proc = cls->info.lpfnWndProc;
    w->parent = parentWindow;
    w->style = style;
    w->exStyle = exStyle;
    w->rect = {x, y, x + ClampSize(width), y + ClampSize(height)};
    w->insets = FrameInsets(style);
    ClientSize(w, w->clientWidth, w->clientHeight);
    if (windowName) w->text = windowName;
    // The menu argument serves as the control id only for children; top-level windows keep id 0.
    if (parentWindow) w->id = reinterpret_cast<LONG_PTR>(menu);
    // The handle exists before WM_CREATE so that the procedure can use it; the window joins the
    // top of its z-order list.
    w->handle = static_cast<HWND>(NewHandle(HandleKind::Window, w));
    (parentWindow ? parentWindow->children : state().topLevels).push_back(w);
    if (!parentWindow) platform::InstanceWindowCreated(w->className);
    HWND handle = w->handle;

    // The fields follow CREATESTRUCTW's declaration order, which is why height comes before width
    // and y before x.
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
    // A WM_CREATE result of -1 tears the window down and fails creation.
    if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The record is looked up again after each message, because a handler may have destroyed the
    // window.
    if (!(w = Find(handle))) return nullptr;
    // The first WM_SIZE reports the initial client size that ClientSize stored above.
    CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
    if (!(w = Find(handle))) return nullptr;
    // A visible top-level window is not activated here but by ShowWindow (or a tap, or
    // SetForegroundWindow): the toolkit binds its object after creation and then relies
    // on the activation its show brings, so that the activation handler sees it.
    if (IsShown(w)) InvalidateWindow(w, nullptr, true, true);
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    Window* w = Find(handle);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;  // already under way (a WM_DESTROY handler calling back)
    State& s = state();
    // The area is noted before CollectPreorder marks the tree as destroying; afterwards IsShown
    // would be false and the area empty.
    Uncovering before(w);

    std::vector<HWND> doomed;
    CollectPreorder(w, doomed);
    // Activation moves elsewhere before any WM_DESTROY, so that no handler sees a dying window as
    // active.
    if (Window* active = Find(s.active); active && IsWithin(active, w)) ActivateNext(w);
    // Each window hears WM_DESTROY once, also when a handler takes an ancestor down
    // in the middle of this loop.
    for (HWND h : doomed) {
        Window* d = Find(h);
        if (!d || d->destroyNotified) continue;
        d->destroyNotified = true;
        CallProc(d, WM_DESTROY, 0, 0);
    }

    // A WM_DESTROY handler may have destroyed an ancestor, which released this handle along with
    // it; in that case the outer call unlinks and repaints.
    if ((w = Find(handle))) {  // not freed meanwhile with an ancestor
        Unlink(w);
        Release(w);
        before.Repaint();
    }
    // The records are deleted only when this call is outside every window procedure.
    CollectGarbage();
    return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }

BOOL IsWindowVisible(HWND window) {
    Window* w = Find(window);
    // True only when the window and all its ancestors are visible and none is being destroyed.
    return w && IsShown(w);
}

HWND GetParent(HWND window) {
    Window* w = Find(window);
    return w && w->parent ? w->parent->handle : nullptr;
}

BOOL ShowWindow(HWND window, int command) {
    Window* w = Find(window);
    if (!w) return FALSE;
    // The return value is the window's own earlier WS_VISIBLE bit, whatever its ancestors show.
    bool was = (w->style & WS_VISIBLE) != 0;
    // Minimising is treated as hiding. Activation moves on only when the hidden window is a
    // top-level window and was the active one.
    if (command == SW_HIDE || command == SW_MINIMIZE) {
        ApplyVisibility(w, w->style & ~DWORD(WS_VISIBLE));
        if (Window* active = Find(state().active); active && !w->parent && active == w) ActivateNext(w);
        return was;
    }
    ApplyVisibility(w, w->style | WS_VISIBLE);
    // Commands outside this list, such as SW_SHOWNOACTIVATE, make the window visible without
    // raising or activating it; children are never raised or activated here.
    bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                    command == SW_RESTORE;
    if (!w->parent && activate) {
        RaiseTopLevel(w);
        if (state().active != w->handle) Activate(w, WA_ACTIVE);
    }
    return was;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(window);
    if (!w) return FALSE;
    // Visibility and the covered area are both taken before any change, to repaint the old place
    // afterwards.
    bool shown = IsShown(w);
    Uncovering before(w);

    RECT old = w->rect;
    RECT oldInsets = w->insets;
    if (!(flags & SWP_NOMOVE)) {
        // A move keeps the size: rect (10,10)-(110,60) moved to x = 0 gets right 110 + (0 - 10) =
        // 100.
        w->rect.right += x - w->rect.left;
        w->rect.bottom += y - w->rect.top;
        w->rect.left = x;
        w->rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + ClampSize(width);
        w->rect.bottom = w->rect.top + ClampSize(height);
    }
    // The insets are recomputed from the current style, which brings in any frame change
    // ChangeStyle left waiting.
    w->insets = FrameInsets(w->style);

    bool restacked = false;
    if (!(flags & SWP_NOZORDER)) {
        auto& list = SiblingsOf(w);
        // Inside this block, before is the copy of the sibling order used to detect a restack, not
        // the Uncovering of the old area.
        auto before = list;
        Unlink(w);
        // HWND_TOP, null, unknown handles, the window itself and non-siblings all end with the
        // window on top.
        Window* after = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM ? nullptr : Find(insertAfter);
        if (insertAfter == HWND_BOTTOM) {
            list.insert(list.begin(), w);
        } else if (after && after != w && after->parent == w->parent) {
            list.insert(std::find(list.begin(), list.end(), after), w);  // just beneath it
        } else {
            list.push_back(w);
        }
        restacked = before != list;
    }
    // Visibility flags are applied after the geometry, and ApplyVisibility repaints for them
    // itself.
    bool changed = restacked || std::memcmp(&old, &w->rect, sizeof old) != 0 ||
                   std::memcmp(&oldInsets, &w->insets, sizeof oldInsets) != 0;
    if (flags & SWP_SHOWWINDOW) ApplyVisibility(w, w->style | WS_VISIBLE);
    if (flags & SWP_HIDEWINDOW) ApplyVisibility(w, w->style & ~DWORD(WS_VISIBLE));
    // The old area goes to whatever lies there and the window repaints in its new place, unless
    // the window was hidden before the call or SWP_NOREDRAW is set.
    if (changed && shown && !(flags & SWP_NOREDRAW)) {
        before.Repaint();
        InvalidateWindow(w, nullptr, true, true);
    }

    int cw, ch;
    ClientSize(w, cw, ch);
    // WM_SIZE is sent only when the client size differs from the last one reported, so a plain
    // move sends none.
    if (cw != w->clientWidth || ch != w->clientHeight) {
        w->clientWidth = cw;
        w->clientHeight = ch;
        CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    }
    CollectGarbage();
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // MoveWindow never restacks, and repaint FALSE suppresses all invalidation.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = WindowScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    RECT c = ClientScreenRect(w);
    *rect = {0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    RECT c = ClientScreenRect(w);
    // Conversion goes through the client area's screen origin, so the frame insets are included.
    point->x += c.left;
    point->y += c.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    RECT c = ClientScreenRect(w);
    point->x -= c.left;
    point->y -= c.top;
    return TRUE;
}

LONG_PTR GetWindowLongW(HWND window, int index) {
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (index) {
        case GWL_USERDATA: return w->userData;
        case GWL_STYLE: return LONG_PTR(w->style);
        case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
        case GWL_ID: return w->id;
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        // Top-level windows report a null parent.
        case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : nullptr);
    }
    // An unknown index returns 0 with ERROR_INVALID_PARAMETER.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The old value is read first; for an unknown index or a bad handle this read already sets the
    // error.
    LONG_PTR old = GetWindowLongW(window, index);
    switch (index) {
        case GWL_USERDATA: w->userData = value; break;
        // A style change goes through ChangeStyle, so the frame and visibility follow at once.
        case GWL_STYLE: ChangeStyle(w, DWORD(value)); break;
        case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
        case GWL_ID: w->id = value; break;
        case GWL_WNDPROC:
            // A null procedure is refused and the current one stays.
            if (!value) return 0;
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        // GWL_HWNDPARENT can be read but not set, so it lands here.
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

// Gives 0 for a top-level window or an invalid handle.
int GetDlgCtrlID(HWND window) { return int(GetWindowLongW(window, GWL_ID)); }

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    // Local top-level windows are searched before the remote lookup.
    if (HWND local = FindLocalTopLevel(className, windowName)) return local;
    return platform::FindRemoteWindow(className, windowName);
}

BOOL SetForegroundWindow(HWND window) {
    BOOL remote;
    // When the remote side claims the handle, its result in remote is returned; otherwise the
    // window is activated locally.
    if (platform::ActivateRemoteWindow(window, remote)) return remote;
    return ActivateLocalWindow(window);
}

// Both give the same active handle.
HWND GetForegroundWindow() { return state().active; }
HWND GetActiveWindow() { return state().active; }

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!Find(window)) return FALSE;
    // The text goes through WM_SETTEXT so that the procedure decides what happens, as STATIC and
    // BUTTON repaint; any nonzero result counts as success.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
    if (!Find(window) || !text || maxCount <= 0) return 0;
    // The buffer size travels in wParam, and the procedure's result is returned as the count.
    return int(SendMessageW(window, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(text)));
}

namespace testing_hooks {

void PushClose() { CurrentBackend().Push(platform::InputEvent{platform::InputEvent::Close}); }

void ResetWindows() {
    State& s = state();
    while (!s.topLevels.empty()) {
        // Windows go from the top of the z-order down; each DestroyWindow also takes that window's
        // children.
        HWND top = s.topLevels.back()->handle;
        DestroyWindow(top);
        if (Find(top)) break;  // refused to go: give up rather than loop
    }
    // After the windows are gone, queued messages, backend input, timers and the input state are
    // cleared.
    s.queue.clear();
    CurrentBackend().DropInput();
    s.timers.clear();
    s.quit = false;
    s.capture = s.lastDownWindow = s.active = nullptr;
    s.displayFocused = true;
    s.displayMinimised = false;
    // A test that turned the screen leaves the next one the screen it started with.
    platform::Screen& screen = platform::Screen::Get();
    platform::user::ScreenResized(screen.OpenedWidth(), screen.OpenedHeight());
}

}  // namespace testing_hooks
