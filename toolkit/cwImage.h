// SPDX-License-Identifier: MIT
// The picture control: the system "STATIC" class cloned as "ZK_Image". Shows one picture
// fitted to its size, plays a transition when a new one is shown, and turns pen gestures
// into a tap, a horizontal drag or a vertical drag.
#pragma once

#include "pictures/PhotoRegion.h"
#include "pictures/PhotoWhole.h"
#include "pictures/cImage.h"
#include "toolkit/ZoomView.h"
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
    // Tells of a photo passed over on the way to the end of the program as Show does,
    // without drawing anything: nobody would see it.
    void Pass(int effect);
    void SetAutoRotate(bool on) { Picture.SetAutoRotate(on); }
    // Store the handler, empty or not, and make the control take the pen (SS_NOTIFY).
    void SetClickHandler(TapHandler handler);
    void SetDragXHandler(DragHandler handler);
    void SetDragYHandler(DragHandler handler);
    void SetGiveWayHandler(QueryHandler handler) { GiveWayHandler = handler; }
    // A second tap soon after the first at the same place; false from the handler lets it
    // count as a plain tap.
    void SetDoubleClickHandler(TapHandler handler);

    // Zoom. The control shows Picture fitted until asked otherwise; Show(effect) and a new
    // size go back to fitted. While zoomed a drag of the pen pans instead of being a
    // drag, and two fingers pinch and pan. Points are in control pixels.
    bool IsZoomed() { return View.Zoomed(); }
    void ZoomFit();
    // Fitted becomes 1:1 centred on x, y; zoomed becomes fitted.
    void ZoomToggle(int x, int y);
    void ZoomBy(double factor, int x, int y);
    // 1:1 about the centre.
    void ZoomOneToOne();
    // Moves the photo by dx, dy pixels, as a finger would.
    void ZoomPan(int dx, int dy);
    // Waits for the photo's own pixels of the part shown, when they are on their way.
    void WaitForDetail();

    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The owner loads into it directly.
    cImage Picture;
    // The last pen-down's lParam as the platform packed it.
    DWORD DownPosition;
    TapHandler ClickHandler;
    DragHandler DragXHandler;
    DragHandler DragYHandler;
    QueryHandler GiveWayHandler;
    TapHandler DoubleClickHandler;
    // The part of the photo shown, in the photo's own pixels.
    ZoomView View;

private:
    // Redraws with care this long after the last frame of a gesture.
    static constexpr UINT_PTR kSharpenTimer = 1;
    static constexpr UINT kSharpenMs = 100;
    // Looks for the photo's own pixels this often while they are decoded.
    static constexpr UINT_PTR kDetailTimer = 2;
    static constexpr UINT kDetailMs = 15;

    void TakePen();
    LRESULT Paint(HWND hwnd);
    LRESULT PenDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PenUp(HWND hwnd, WPARAM wParam, LPARAM lParam);
    LRESULT PenMove(LPARAM lParam);
    LRESULT TwoFingers(WPARAM wParam, LPARAM lParam);
    // Starts zooming from fitted: the view takes the picture and the control's size.
    void BeginZoom();
    // Draws the zoomed view again at the next paint: quick (nearest pixels) while the
    // fingers move, with care once they rest.
    void Redraw(bool quick);
    // Draws the zoomed view straight into target, the paint's DC: a rendering of its own
    // would be a screen of fresh memory, whose first touch made a gesture's first frame slow.
    void DrawZoomed(HDC target);
    // Asks for the photo's own pixels around the part shown when the picture is enlarged.
    void AskForDetail();
    void DetailArrived();
    // Counts the view in the whole photo's pixels once its size is known.
    void TakeWholeSize();

    bool ZoomQuick;
    // The picture the view was made for: another one means the view is stale.
    HBITMAP ZoomPicture;
    // Where the picture came from, and the one region of the photo's pixels held.
    PhotoSource Origin;
    PhotoRegion Detail;
    // A photo of another format the decoder module shrank: decoded whole at its own size.
    PhotoWhole Whole;
    bool WholeSized;
    // Photo pixels per picture pixel.
    double Enlarged;
    // The pen since its last down: whether it came down zoomed, as a double tap, or
    // turned into a two-finger gesture, and where it was last.
    bool PenZoomed;
    bool PenDouble;
    bool PenPinched;
    int PenLastX;
    int PenLastY;
    int PinchDistance;
    int PinchX;
    int PinchY;
};
