// SPDX-License-Identifier: MIT
// The picture control: the system "STATIC" class cloned as "ZK_Image". Shows one picture
// fitted to its size, plays a transition when a new one is shown, and turns pen gestures
// into a tap, a horizontal drag or a vertical drag.
#pragma once

#include "pictures/cImage.h"
#include "toolkit/cwWindow.h"

class cwImage : public cwWindow {
public:
    // x, y: the pen-up point in control pixels.
    typedef bool (*TapHandler)(cwImage* image, int x, int y);
    // delta: cells of a ten by ten grid moved; positive means right or down.
    typedef bool (*DragHandler)(cwImage* image, int delta);
    // Asked while a transition plays: true when input waits that it should give way to.
    typedef bool (*QueryHandler)(cwImage* image);

    // What a pen lifted at up after going down at down amounts to: a drag a handler
    // takes (delta in cells), a tap, or any other movement, which counts as a tap where
    // the pen was lifted when the click handler takes it.
    struct Gesture {
        enum Kind { DragX, DragY, Tap, Stray } kind;
        int delta;
        int x, y;
    };
    Gesture Judge(DWORD down, DWORD up);

    cwImage();

    // Clones the system class once per process.
    void Register();
    // Creates the control under parent (created already), disabled and hidden until the
    // parent's AddChild.
    void Create(cwWindow* parent);
    using cwWindow::Show;
    // Shows the control if it is hidden, plays the transition effect from the screen to
    // Picture's rendering, then invalidates the control for a normal paint. The effect
    // jumps to its end when the give-way handler says so.
    void Show(int effect);
    void SetAutoRotate(bool on) { Picture.SetAutoRotate(on); }
    // Store the handler, empty or not, and make the control take the pen (SS_NOTIFY).
    void SetClickHandler(TapHandler handler);
    void SetDragXHandler(DragHandler handler);
    void SetDragYHandler(DragHandler handler);
    void SetGiveWayHandler(QueryHandler handler) { GiveWayHandler = handler; }

    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The owner loads into it directly.
    cImage Picture;
    // The last pen-down's lParam as the platform packed it.
    DWORD DownPosition;
    TapHandler ClickHandler;
    DragHandler DragXHandler;
    DragHandler DragYHandler;
    QueryHandler GiveWayHandler;

private:
    void TakePen();
    LRESULT Paint(HWND hwnd);
    LRESULT PenUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
};
