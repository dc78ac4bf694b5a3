// SPDX-License-Identifier: MIT
// A line of text: the system "STATIC" class cloned as "ZK_Label".
#pragma once

#include "toolkit/cwWindow.h"

class cwLabel : public cwWindow {
public:
    cwLabel();

    // Clones the system class once per process.
    void Register();
    // Creates the label under parent (created already), disabled and hidden until the
    // parent's AddChild; it shows "ZK_Label" until the first SetText.
    void Create(cwWindow* parent);
    // Shows text (narrow) on the label.
    void SetText(const char* text);

    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
