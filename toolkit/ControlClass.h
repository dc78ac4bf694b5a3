// SPDX-License-Identifier: MIT
// The toolkit's controls: system window classes cloned under names of their own, each
// with a procedure that finds its object through the window's user data and hands the
// rest to the system class's procedure.
#pragma once

#include "toolkit/cwWindow.h"

struct ControlClass {
    const WCHAR* SystemName;  // the class cloned ("STATIC", "BUTTON")
    const WCHAR* Name;        // the clone's name, also the text of a new window
    WNDPROC Proc;             // the clone's procedure
    bool Registered;          // set by the first Register, also when it failed
    WNDPROC SystemProc;       // the system class's procedure, saved at registration
    UINT ExtraStyle = 0;      // class style bits the clone adds (CS_DBLCLKS)

    // Clones the system class once per process, logging "Initializing" through logger.
    void Register(cwWindow* logger);
    // Registers, then creates a child window of this class under parent with the given
    // style, all position and size 0, and stores it in control, which it leaves disabled
    // and hidden. The caller binds the object after this.
    HWND Create(cwWindow* control, cwWindow* parent, DWORD style);
    // The system class's answer to a message.
    LRESULT Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const {
        return CallWindowProcW(SystemProc, hwnd, message, wParam, lParam);
    }
};
