// SPDX-License-Identifier: MIT
// A push button: the system "BUTTON" class cloned as "ZK_Button", reporting taps.
#pragma once

#include "toolkit/cwWindow.h"

class cwButton : public cwWindow {
public:
    typedef bool (*TapHandler)(cwButton* button);

    cwButton();

    // Clones the system class once per process.
    void Register();
    // Creates the button under parent (created already), disabled and hidden until the
    // parent's AddChild; it shows "ZK_Button" until the first SetText.
    void Create(cwWindow* parent);
    // Shows text (narrow) on the button.
    void SetText(const char* text);
    // The handler of taps; the window's style stays as it is.
    void SetClickHandler(TapHandler handler) { ClickHandler = handler; }

    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    TapHandler ClickHandler;
};
