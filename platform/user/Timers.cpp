// SPDX-License-Identifier: MIT
// Timers on the backend clock (virtual on the headless backend). A timer produces
// WM_TIMER when the loop finds it due, so at most one is ever pending.
#include "platform/kernel.h"
#include "user/Window.h"

#include <algorithm>

namespace platform::user {
namespace {

// A null filter matches every timer; otherwise the timer's window must still exist and be the
// filter or one of its descendants.
bool Matches(const Timer& t, const Window* filter) {
    if (!filter) return true;
    Window* w = Find(t.window);
    return w && IsWithin(w, filter);
}

}  // namespace

void DropTimers(HWND window) {
    auto& list = state().timers;
    list.erase(std::remove_if(list.begin(), list.end(), [window](const Timer& t) { return t.window == window; }),
               list.end());
}

bool IsTimerProc(HWND window, UINT_PTR id, LPARAM proc) {
    for (const Timer& t : state().timers)
        if (t.window == window && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc) return true;
    return false;
}

// All matching timers are scanned for the smallest due time; the result is -1 also when timers
// exist but none matches.
int64_t NextTimerDue(Window* filter) {
    int64_t next = -1;
    for (const Timer& t : state().timers)
        if (Matches(t, filter) && (next < 0 || t.due < next)) next = t.due;
    return next;
}

bool TakeDueTimer(Window* filter, MSG* msg) {
    int64_t now = CurrentBackend().Now();
    Timer* due = nullptr;
    for (Timer& t : state().timers)
        if (t.due <= now && Matches(t, filter) && (!due || t.due < due->due)) due = &t;
    if (!due) return false;
    // The next due time counts from now, not from the missed one, so missed periods collapse into
    // one WM_TIMER: period 100, due 100, taken at 350, next due 450.
    due->due = now + due->period;
    *msg = MSG{due->window, WM_TIMER, WPARAM(due->id), reinterpret_cast<LPARAM>(due->proc), DWORD(now), {}};
    return true;
}

}  // namespace platform::user

using namespace platform::user;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!Find(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Elapse 0 becomes a period of 1, so a timer is never due again at the instant it fires.
    int64_t period = std::max<int64_t>(elapse, 1);
    int64_t due = platform::CurrentBackend().Now() + period;
    // Setting an existing window and id pair replaces its period, due time and procedure in place,
    // which keeps one entry per pair; the id passed in is returned either way.
    for (Timer& t : state().timers) {
        if (t.window == window && t.id == id) {
            t = Timer{window, id, period, due, proc};
            return id;
        }
    }
    state().timers.push_back(Timer{window, id, period, due, proc});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& list = state().timers;
    // At most one entry matches, since SetTimer keeps window and id pairs unique.
    auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    return TRUE;
}
