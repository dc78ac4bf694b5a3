// SPDX-License-Identifier: MIT
// The top-level window procedure: platform messages become calls of the handler slots.
#include "toolkit/cwWindow.h"

#include <optional>

namespace {

// What a message came to: a result to return, or nothing for the default processing.
typedef std::optional<LRESULT> Outcome;
typedef Outcome (*MessageAction)(cwWindow* window, HWND hwnd, WPARAM wParam, LPARAM lParam);

// A handled event answers 0; an empty slot or a false result leaves it to the default.
template <typename Handler, typename... Args>
Outcome Call(cwWindow* window, Handler handler, Args... args) {
    if (handler && handler(window, args...)) return LRESULT(0);
    return std::nullopt;
}

Outcome OnDestroy(cwWindow* window, HWND hwnd, WPARAM, LPARAM) {
    window->Log(LOG_TRACE, "Message:Destroy");
    if (window->DestroyHandler && window->DestroyHandler(window)) return 0;
    DestroyWindow(hwnd);
    return 0;
}

Outcome OnSize(cwWindow* window, HWND, WPARAM wParam, LPARAM lParam) {
    window->Log(LOG_TRACE, "Message:Resize");
    if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED) return std::nullopt;
    // Sizes are never negative: the halves are unsigned.
    return Call(window, window->ResizeHandler, int(LOWORD(lParam)), int(HIWORD(lParam)));
}

Outcome OnActivate(cwWindow* window, HWND, WPARAM wParam, LPARAM) {
    if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
        window->Log(LOG_TRACE, "Message:Activate");
        return Call(window, window->ActivateHandler);
    }
    if (wParam == WA_INACTIVE) {
        window->Log(LOG_TRACE, "Message:Deactivate");
        return Call(window, window->DeactivateHandler);
    }
    return std::nullopt;
}

Outcome OnKeyDown(cwWindow* window, HWND, WPARAM wParam, LPARAM) {
    window->Log(LOG_TRACE, "Message:KeyDown");
    return Call(window, window->KeyDownHandler, int(wParam));
}

// A control's notification goes back to the control, whose own procedure acts on it.
Outcome OnCommand(cwWindow* window, HWND, WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return std::nullopt;
    window->Log(LOG_TRACE, "Message:Command");
    return SendMessageW(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam);
}

Outcome OnTimer(cwWindow* window, HWND, WPARAM, LPARAM) {
    window->Log(LOG_TRACE, "Message:Timer");
    return Call(window, window->TimerHandler);
}

Outcome OnPenUp(cwWindow* window, HWND, WPARAM, LPARAM lParam) {
    window->Log(LOG_TRACE, "Message:Click");
    return Call(window, window->ClickHandler, PenX(lParam), PenY(lParam));
}

Outcome OnMouseWheel(cwWindow* window, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    int steps = int16_t(HIWORD(wParam)) / WHEEL_DELTA;
    window->Log(LOG_DEBUG, "Message:MouseWheel %d", steps);
    if ((LOWORD(wParam) & MK_CONTROL) && window->ControlWheelHandler) {
        // The pointer comes in screen coordinates.
        POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        ScreenToClient(hwnd, &at);
        return Call(window, window->ControlWheelHandler, steps, int(at.x), int(at.y));
    }
    return Call(window, window->MouseWheelHandler, steps);
}

struct MessageRow {
    UINT message;
    MessageAction action;
};

const MessageRow kMessages[] = {
    {WM_DESTROY, OnDestroy}, {WM_SIZE, OnSize},   {WM_ACTIVATE, OnActivate},   {WM_KEYDOWN, OnKeyDown},
    {WM_COMMAND, OnCommand}, {WM_TIMER, OnTimer}, {WM_LBUTTONUP, OnPenUp}, {WM_MOUSEWHEEL, OnMouseWheel},
};

}  // namespace

LRESULT cwWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    cwWindow* window = BoundObject<cwWindow>(hwnd);
    // Unbound (still being created) or bound to an object that stands for another window.
    if (!window || window->Handle != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (!window->Enabled && message != WM_PAINT) return 0;
    for (const MessageRow& row : kMessages) {
        if (row.message != message) continue;
        if (Outcome outcome = row.action(window, hwnd, wParam, lParam)) return *outcome;
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
