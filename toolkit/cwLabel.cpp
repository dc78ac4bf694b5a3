// SPDX-License-Identifier: MIT
#include "toolkit/cwLabel.h"

#include "foundation/Convert.h"
#include "toolkit/ControlClass.h"

namespace {

ControlClass LabelClass{u"STATIC", u"ZK_Label", cwLabel::WindowProc, false, nullptr};

}  // namespace

// Only the trace log name is set; the label keeps no state of its own beyond cwWindow.
cwLabel::cwLabel() : cwWindow("cwLabel") {}

void cwLabel::Register() { LabelClass.Register(this); }

void cwLabel::Create(cwWindow* parent) {
    // Left-aligned text.
    HWND handle = LabelClass.Create(this, parent, WS_CHILD | WS_VISIBLE);
    BindObject(handle, this);
}

void cwLabel::SetText(const char* text) {
    // WM_SETTEXT is sent, not posted, so the label already holds the new text when SetText
    // returns.
    SendMessageW(Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NarrowToWide(text)));
}

// The label handles nothing itself.
LRESULT cwLabel::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return LabelClass.Default(hwnd, message, wParam, lParam);
}
