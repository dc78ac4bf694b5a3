// SPDX-License-Identifier: MIT
// The one active top-level window.
#include "kernel/NarrowText.h"
#include "kernel/Utf.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "user/Window.h"

#include <string>

namespace platform::user {
namespace {

std::string& DisplayTitleText() {
    static std::string* title = new std::string;  // lives to process exit
    return *title;
}

// The caption shows the activation at once, also outside the loop that runs (a modal
// box's loop paints only its own window). A frame still waiting for its paint (a window
// just shown) shows it when painted: a main window that goes full screen on activation
// then never draws its caption, and no font is loaded for it.
void RepaintCaption(HWND handle) {
    Window* w = Find(handle);
    if (!w || (w->style & WS_CAPTION) != WS_CAPTION || !IsShown(w) || w->frameDirty) return;
    w->frameDirty = false;
    CallProc(w, WM_NCPAINT, 1, 0);
}

// The text as valid UTF-8 for the display: a name byte that was not UTF-8 (kept as a lone
// surrogate) shows as U+FFFD, since a title with invalid UTF-8 is dropped by the display
// and the previous title would stay.
std::string DisplayText(const std::u16string& text) {
    std::u16string shown = text;
    for (size_t i = 0; i < shown.size();) {
        char32_t c;
        int used = DecodeUtf16(shown.data() + i, shown.size() - i, c);
        if (IsSurrogate(c)) shown[i] = 0xFFFD;
        i += used;
    }
    return NarrowText(shown.c_str());
}

}  // namespace

void UpdateBackendTitle() {
    Window* w = Find(state().active);
    if (!w) return;
    std::string utf8 = DisplayText(w->text);
    DisplayTitleText() = utf8;
    CurrentBackend().SetTitle(utf8.c_str());
}

void Activate(Window* w, int how) {
    State& s = state();
    HWND now = w->handle;
    HWND old = s.active;
    if (old == now) return;
    s.active = now;
    RepaintCaption(old);
    RepaintCaption(now);
    if (Window* o = Find(old)) CallProc(o, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(now));
    // The old window's handler may have activated another one meanwhile.
    if (Window* n = Find(now); n && s.active == now) CallProc(n, WM_ACTIVATE, WPARAM(how), reinterpret_cast<LPARAM>(old));
    UpdateBackendTitle();
}

void ActivateNext(Window* leaving) {
    State& s = state();
    Window* next = nullptr;
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend() && !next; ++it)
        if (*it != leaving && IsShown(*it)) next = *it;
    if (next) {
        Activate(next, WA_ACTIVE);
        return;
    }
    HWND old = s.active;
    s.active = nullptr;
    RepaintCaption(old);
    if (Window* o = Find(old)) CallProc(o, WM_ACTIVATE, WA_INACTIVE, 0);
}

void DisplayChanged(InputEvent::Type change) {
    State& s = state();
    bool wasFront = s.displayFocused && !s.displayMinimised;
    switch (change) {
        case InputEvent::FocusIn: s.displayFocused = true; break;
        case InputEvent::FocusOut: s.displayFocused = false; break;
        case InputEvent::Minimised: s.displayMinimised = true; break;
        case InputEvent::Restored: s.displayMinimised = false; break;
        default: return;
    }
    bool front = s.displayFocused && !s.displayMinimised;
    if (front == wasFront) return;  // focus lost and minimised too is one change
    // The other side is another program: no window of ours to name in lParam.
    if (Window* w = Find(s.active)) CallProc(w, WM_ACTIVATE, front ? WA_ACTIVE : WA_INACTIVE, 0);
}

}  // namespace platform::user

namespace testing_hooks {

const char* DisplayTitle() { return platform::user::DisplayTitleText().c_str(); }

}  // namespace testing_hooks
