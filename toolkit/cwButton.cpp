// SPDX-License-Identifier: MIT
#include "toolkit/cwButton.h"

#include "foundation/Convert.h"
#include "toolkit/ControlClass.h"

namespace {

ControlClass ButtonClass{u"BUTTON", u"ZK_Button", cwButton::WindowProc, false, nullptr};

}  // namespace

cwButton::cwButton() : cwWindow("cwButton"), ClickHandler(nullptr) {}

void cwButton::Register() { ButtonClass.Register(this); }

void cwButton::Create(cwWindow* parent) {
    // A plain push button.
    HWND handle = ButtonClass.Create(this, parent, WS_CHILD | WS_VISIBLE);
    BindObject(handle, this);
    ClickHandler = nullptr;
}

void cwButton::SetText(const char* text) {
    SendMessageW(Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NarrowToWide(text)));
}

// The parent sends the button's notification back here; the notification code is not
// looked at.
LRESULT cwButton::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    cwButton* button = BoundObject<cwButton>(hwnd);
    if (button && message == WM_COMMAND) {
        button->Log(LOG_TRACE, "Message:Click");
        if (button->ClickHandler && button->ClickHandler(button)) return 0;
    }
    return ButtonClass.Default(hwnd, message, wParam, lParam);
}
