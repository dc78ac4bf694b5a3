// SPDX-License-Identifier: MIT
// The message queue and the loop: posted messages and input in order, then WM_PAINT
// (parents before children), then due WM_TIMERs. Waits in the backend when idle.
#include "gdi/Screen.h"
#include "kernel/FolderWatch.h"
#include "platform/background.h"
#include "platform/idle.h"
#include "platform/kernel.h"
#include "platform/queue.h"
#include "user/InstanceWindows.h"
#include "user/Window.h"
#include "user/Windows.h"

#include <algorithm>
#include <vector>

namespace platform::user {
namespace {

bool InRange(UINT message, UINT low, UINT high) {
    if (low == 0 && high == 0) return true;
    return message >= low && message <= high;
}

// A message passes the filter when it is for the filter window or one of its descendants.
bool PassesFilter(HWND target, const Window* filter) {
    if (!filter) return true;
    Window* w = Find(target);
    return w && IsWithin(w, filter);
}

std::vector<HWND> Handles(const std::vector<Window*>& windows) {
    std::vector<HWND> out;
    out.reserve(windows.size());
    for (Window* w : windows) out.push_back(w->handle);
    return out;
}

// Sends the pending frame paints and finds the first window to paint, parents first.
// Works on handles: a frame paint may destroy windows.
Window* FindPaintable(const std::vector<HWND>& windows, HWND filterHandle, UINT low, UINT high) {
    for (HWND h : windows) {
        Window* w = Find(h);
        if (!w || !IsShown(w)) continue;
        Window* filter = Find(filterHandle);
        bool inFilter = !filterHandle || (filter && IsWithin(w, filter));
        if (w->frameDirty && inFilter) {
            w->frameDirty = false;
            CallProc(w, WM_NCPAINT, 1, 0);
            if (!(w = Find(h)) || !IsShown(w)) continue;
        }
        if (w->NeedsPaint() && inFilter && InRange(WM_PAINT, low, high)) return w;
        if (Window* child = FindPaintable(Handles(w->children), filterHandle, low, high)) return child;
    }
    return nullptr;
}

void (*wakeHandler)() = nullptr;

void PumpBackend() {
    InputEvent event;
    while (CurrentBackend().PollEvent(event)) RouteInput(event);
}

// One look at everything that is ready. 1: a message, 0: WM_QUIT, -1: the filter window
// is gone, -2: nothing ready.
int TakeReady(MSG* msg, HWND filterHandle, UINT low, UINT high, bool remove) {
    State& s = state();
    Window* filter = nullptr;
    if (filterHandle && !(filter = Find(filterHandle))) return -1;
    PumpBackend();
    platform::PostWaitingChanges([](HWND window, UINT message, HANDLE change) {
        PostMessageW(window, message, reinterpret_cast<WPARAM>(change), 0);
    });
    if (filterHandle && !(filter = Find(filterHandle))) return -1;

    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!InRange(it->message, low, high) || !PassesFilter(it->hwnd, filter)) continue;
        *msg = *it;
        if (remove) s.queue.erase(it);
        return 1;
    }
    if (s.quit) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, DWORD(CurrentBackend().Now()), {}};
        if (remove) s.quit = false;
        return 0;
    }
    if (Window* p = FindPaintable(Handles(s.topLevels), filterHandle, low, high)) {
        *msg = MSG{p->handle, WM_PAINT, 0, 0, DWORD(CurrentBackend().Now()), {}};
        if (remove) p->internalPaint = false;
        return 1;
    }
    if (filterHandle && !(filter = Find(filterHandle))) return -1;
    if (InRange(WM_TIMER, low, high) && TakeDueTimer(filter, msg)) return 1;
    return -2;
}

}  // namespace

void SetWakeHandler(void (*handler)()) { wakeHandler = handler; }

HWND RunningLoopWindow() {
    State& s = state();
    int depth = std::min(s.callDepth, static_cast<int>(s.loops.size()) - 1);
    for (; depth >= 0; --depth) {
        HWND filter = s.loops[depth];
        if (!filter) return nullptr;
        // A loop whose window is gone has ended (or ends at its next call).
        if (Window* w = Find(filter)) return TopLevelOf(w)->handle;
    }
    return nullptr;
}

void RunWakeHandler() {
    if (wakeHandler) wakeHandler();
}

LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    WNDPROC proc = w->proc;
    HWND handle = w->handle;
    s.callDepth++;
    LRESULT result = proc(handle, message, wParam, lParam);
    s.callDepth--;
    CollectGarbage();
    return result;
}

void DropQueued(HWND window) {
    auto& q = state().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [window](const MSG& m) { return m.hwnd == window; }), q.end());
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int64_t time) {
    if (time < 0) time = CurrentBackend().Now();
    // A move still waiting is overtaken by the next one to the same window: both tell
    // where the pen is, so a busy thread catches up with one message.
    auto& queue = state().queue;
    bool move = message == WM_MOUSEMOVE || (message == WM_GESTURE && LOWORD(wParam) == GID_ZOOM);
    if (move && !queue.empty() && queue.back().hwnd == window && queue.back().message == message &&
        (message == WM_MOUSEMOVE || LOWORD(queue.back().wParam) == GID_ZOOM)) {
        queue.back() = MSG{window, message, wParam, lParam, DWORD(time), {}};
        return;
    }
    queue.push_back(MSG{window, message, wParam, lParam, DWORD(time), {}});
}

}  // namespace platform::user

using namespace platform::user;
using platform::CurrentBackend;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    LRESULT remote;
    if (!w && platform::SendRemoteMessage(window, message, lParam, remote)) return remote;
    if (!w) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CallProc(w, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUIT) {
        // Kept as the quit flag, so it survives the destruction of the window it names.
        PostQuitMessage(int(wParam));
        return TRUE;
    }
    if (window && !Find(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    PostInput(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    state().quit = true;
    state().quitCode = exitCode;
}

namespace {
void (*IdleHandler)() = nullptr;
std::vector<void (*)()> OnceIdle;

void RunIdleWork() {
    // Taken first: a task may ask for more, which wait for the next idle moment.
    std::vector<void (*)()> tasks;
    tasks.swap(OnceIdle);
    for (void (*task)() : tasks) task();
    if (IdleHandler) IdleHandler();
}
}  // namespace

void SetIdleHandler(void (*handler)()) { IdleHandler = handler; }

void RunOnceIdle(void (*task)()) {
    if (task && std::find(OnceIdle.begin(), OnceIdle.end(), task) == OnceIdle.end()) OnceIdle.push_back(task);
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message) return -1;
    if (window && !Find(window)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    State& s = state();
    s.loops.resize(static_cast<size_t>(s.callDepth) + 1);
    s.loops[s.callDepth] = window;
    for (;;) {
        int r = TakeReady(message, window, filterMin, filterMax, true);
        if (r != -2) {
            if (r == -1) SetLastError(ERROR_INVALID_HANDLE);
            // The loop is about to end: no work may outlive it.
            if (r == 0) StopAllBackground();
            return r;
        }
        // Nothing ready: show what was drawn, then sleep until input or the next timer.
        platform::PresentScreen();
        RunIdleWork();
        Window* filter = window ? Find(window) : nullptr;
        InputEvent event;
        if (CurrentBackend().WaitEvent(event, NextTimerDue(filter))) RouteInput(event);
    }
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!message) return FALSE;
    int r = TakeReady(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    return r == 0 || r == 1;
}

void LookThroughQueue(bool (*look)(const MSG& message, void* context), void* context) {
    PumpBackend();
    // A copy: look may post, which would move the queue under the walk.
    const std::deque<MSG> waiting = state().queue;
    for (const MSG& message : waiting)
        if (!look(message, context)) return;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message || message->message != WM_KEYDOWN) return FALSE;
    WPARAM vk = message->wParam;
    WPARAM ch = 0;
    if (vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 'a';
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK ||
             vk == VK_TAB)
        ch = vk;
    if (ch) PostMessageW(message->hwnd, WM_CHAR, ch, message->lParam);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) return 0;
    Window* w = Find(message->hwnd);
    // A timer procedure is called only when it is one SetTimer was given: a posted
    // WM_TIMER may carry any lParam.
    if (message->message == WM_TIMER && message->lParam &&
        IsTimerProc(message->hwnd, message->wParam, message->lParam)) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, DWORD(CurrentBackend().Now()));
        return 0;
    }
    if (!w) return 0;
    LRESULT result = CallProc(w, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT && (w = Find(message->hwnd))) {
        // A procedure that did not validate would get WM_PAINT forever.
        pixman_region32_clear(&w->update);
        w->erase = false;
        w->internalPaint = false;
    }
    return result;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    State& s = state();
    s.callDepth++;
    LRESULT result = proc(window, message, wParam, lParam);
    s.callDepth--;
    CollectGarbage();
    return result;
}
