// SPDX-License-Identifier: MIT
#include "toolkit/ControlClass.h"

// Registered is set before RegisterClassW, so a failed registration is not tried again and only
// the first call logs. The clone starts as a copy of the system class's description.
void ControlClass::Register(cwWindow* logger) {
    if (Registered) return;
    logger->Log(LOG_TRACE, "Initializing");
    Registered = true;
    WNDCLASSW windowClass{};
    GetClassInfoW(GetModuleHandleW(nullptr), SystemName, &windowClass);
    SystemProc = windowClass.lpfnWndProc;
    // Style (but for the bits added), cursor, brush and instance stay the system class's.
    windowClass.style |= ExtraStyle;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = Name;
    RegisterClassW(&windowClass);
}

// The handle is stored in control before Disable and Hide, which act on it. Registration comes
// first because the window is created by the clone's class name.
HWND ControlClass::Create(cwWindow* control, cwWindow* parent, DWORD style) {
    Register(control);
    HWND handle = CreateWindowExW(0, Name, Name, style, 0, 0, 0, 0, parent->GetHandle(), nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    control->SetHandle(handle);
    control->Disable();
    control->Hide();
    control->Log(LOG_TRACE, "Created %d", HandleNumber(handle));
    return handle;
}
