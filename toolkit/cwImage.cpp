// SPDX-License-Identifier: MIT
#include "toolkit/cwImage.h"

#include "pictures/Transitions.h"
#include "toolkit/ControlClass.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Double taps toggle the zoom.
ControlClass ImageClass{u"STATIC", u"ZK_Image", cwImage::WindowProc, false, nullptr, CS_DBLCLKS};

// The gesture grid is ten cells across and ten down.
constexpr int kGridCells = 10;
// More cells than this along one axis make a drag.
constexpr int kTapCells = 2;
// While zoomed, a pen that moved more pixels than this panned, whatever the cells say.
constexpr int kPanSlop = 8;

// The grid cell of a position along a side. Rounds down, so a pen lifted beyond the
// left or top edge lands in a negative cell; a side of no length counts as one pixel.
int Cell(int position, int side) { return FloorDiv(position * kGridCells, std::max(side, 1)); }

}  // namespace

// Enlarged starts at 1, one photo pixel per picture pixel, until BeginZoom measures the picture's
// source; all pen flags start clear.
cwImage::cwImage()
    : cwWindow("cwImage"),
      DownPosition(0),
      ClickHandler(nullptr),
      DragXHandler(nullptr),
      DragYHandler(nullptr),
      GiveWayHandler(nullptr),
      DoubleClickHandler(nullptr),
      ZoomQuick(false),
      WholeSized(false),
      Enlarged(1),
      ZoomPicture(nullptr),
      PenZoomed(false),
      PenDouble(false),
      PenPinched(false),
      PenLastX(0),
      PenLastY(0),
      PinchDistance(0),
      PinchX(0),
      PinchY(0) {}

void cwImage::Register() { ImageClass.Register(this); }

// Set handlers only after this: Create clears the click handler, and each setter's TakePen writes
// to the style of Handle.
void cwImage::Create(cwWindow* parent) {
    HWND handle = ImageClass.Create(this, parent, WS_CHILD | WS_VISIBLE | SS_BITMAP);
    // Until this binding, WindowProc finds no object and passes every message to the class
    // default.
    BindObject(handle, this);
    ClickHandler = nullptr;
}

void cwImage::Show(int effect) {
    if (!IsVisible()) cwWindow::Show();
    Log(LOG_TRACE, "Show %d", effect);
    ZoomFit();
    // The control's current look on screen is the transition's first frame.
    HDC screen = GetDCEx(Handle, nullptr, DCX_CACHE);
    int width = GetWidth();
    int height = GetHeight();
    HDC rendering = Picture.Render(Handle, width, height);
    // It captures nothing, so the unary plus below turns it into a plain function pointer; the
    // context is this control.
    auto giveWay = [](void* context) {
        auto* image = static_cast<cwImage*>(context);
        return image->GiveWayHandler(image);
    };
    PlayTransition(screen, rendering, width, height, effect, GiveWayHandler ? +giveWay : nullptr, this);
    ReleaseDC(Handle, screen);
    RedrawWindow(Handle, nullptr, nullptr, RDW_INVALIDATE);
}

void cwImage::Pass(int effect) {
    if (!IsVisible()) cwWindow::Show();
    Log(LOG_TRACE, "Show %d", effect);
    ZoomFit();
}

// Without SS_NOTIFY a static control lets pen messages pass to the window beneath it. The bit is
// only ever added, so clearing a handler leaves the control taking the pen.
void cwImage::TakePen() { SetWindowLongW(Handle, GWL_STYLE, GetWindowLongW(Handle, GWL_STYLE) | SS_NOTIFY); }

void cwImage::SetClickHandler(TapHandler handler) {
    ClickHandler = handler;
    TakePen();
}

void cwImage::SetDragXHandler(DragHandler handler) {
    DragXHandler = handler;
    TakePen();
}

void cwImage::SetDragYHandler(DragHandler handler) {
    DragYHandler = handler;
    TakePen();
}

void cwImage::SetDoubleClickHandler(TapHandler handler) {
    DoubleClickHandler = handler;
    TakePen();
}

LRESULT cwImage::Paint(HWND hwnd) {
    // Nothing is drawn while no part of the control needs painting or while the Visible flag is
    // clear.
    if (!GetUpdateRect(hwnd, nullptr, FALSE) || !IsVisible()) return 0;
    Log(LOG_TRACE, "Message:Paint");
    PAINTSTRUCT paint;
    HDC target = BeginPaint(hwnd, &paint);
    const RECT& r = paint.rcPaint;
    // A picture loaded while zoomed is shown fitted.
    if (View.Zoomed() && ZoomPicture != Picture.Bitmap) ZoomFit();
    Log(LOG_TRACE, "Paint %d %d %d %d", int(r.left), int(r.top), int(r.right), int(r.bottom));
    if (View.Zoomed()) {
        DrawZoomed(target);
    } else {
        // Only the update rectangle is copied.
        HDC rendering = Picture.Render(Handle, GetWidth(), GetHeight());
        // The rendering has the control's size, so the source point is the same as the target
        // point.
        BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, rendering, r.left, r.top, SRCCOPY);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// The pen's start and end are placed in cells of a ten by ten grid over the control, with the
// width taken from the window rectangle and the height from the client one. With a width of 240, a
// pen down at x 30 is in cell 1 and one lifted at x 130 is in cell 5. That makes dx 4, more than
// 2, so if dy stays within 2 and a horizontal handler is set, the result is a DragX of 4.
cwImage::Gesture cwImage::Judge(DWORD down, DWORD up) {
    int width = GetWidth();
    int height = GetHeight();
    int x = PenX(up);
    int y = PenY(up);
    int dx = Cell(x, width) - Cell(PenX(down), width);
    int dy = Cell(y, height) - Cell(PenY(down), height);
    bool acrossX = std::abs(dx) > kTapCells;
    bool acrossY = std::abs(dy) > kTapCells;
    if (DragXHandler && acrossX && !acrossY) return {Gesture::DragX, dx, x, y};
    if (DragYHandler && !acrossX && acrossY) return {Gesture::DragY, dy, x, y};
    // Movement along both axes, or along one axis with no handler for it, is Stray.
    return {acrossX || acrossY ? Gesture::Stray : Gesture::Tap, 0, x, y};
}

LRESULT cwImage::PenUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Log(LOG_DEBUG, "Up %x", unsigned(lParam));
    Gesture gesture = Judge(DownPosition, DWORD(lParam));
    // Two fingers made a pinch, not a tap; a pen that moved the zoomed photo panned it.
    if (PenPinched) return 0;
    // This is measured in pixels, not cells: a pen down at x 100 and lifted at x 106 has not
    // moved, but one lifted at x 110 has.
    bool moved = std::abs(gesture.x - PenX(DownPosition)) > kPanSlop || std::abs(gesture.y - PenY(DownPosition)) > kPanSlop;
    bool tap = gesture.kind == Gesture::Tap;
    // PenZoomed was read at pen-down, so the zoom state when the pen went down decides whether
    // this lift is a pan.
    if (PenZoomed && (!tap || moved)) {
        Log(LOG_DEBUG, "Pan");
        return 0;
    }
    // Only a double tap that stayed a tap reaches the handler; a false return lets the switch
    // below treat it as a plain tap.
    if (PenDouble && tap && DoubleClickHandler) {
        Log(LOG_DEBUG, "DoubleClick");
        if (DoubleClickHandler(this, gesture.x, gesture.y)) return 0;
    }
    switch (gesture.kind) {
        case Gesture::DragX:
            Log(LOG_DEBUG, "DragX");
            // Judge gives DragX only when this handler is set; the return values of the drag
            // handlers are not used.
            DragXHandler(this, gesture.delta);
            return 0;
        case Gesture::DragY:
            Log(LOG_DEBUG, "DragY");
            DragYHandler(this, gesture.delta);
            return 0;
        case Gesture::Tap:
            if (!ClickHandler) break;
            Log(LOG_DEBUG, "Click");
            ClickHandler(this, gesture.x, gesture.y);
            return 0;
        case Gesture::Stray: break;
    }
    // Diagonal movements, and drags nobody takes, count as a tap where the pen was lifted.
    Log(LOG_DEBUG, "DefaultClick");
    if (ClickHandler && ClickHandler(this, gesture.x, gesture.y)) return 0;
    return ImageClass.Default(hwnd, WM_LBUTTONUP, wParam, lParam);
}

LRESULT cwImage::PenDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DownPosition = DWORD(lParam);
    Log(LOG_TRACE, "Down %x", unsigned(lParam));
    // A double click arrives as a pen-down message; PenUp acts on it when the pen lifts.
    PenDouble = message == WM_LBUTTONDBLCLK;
    PenZoomed = View.Zoomed();
    // A pinch that starts after this down sets the flag again through TwoFingers.
    PenPinched = false;
    PenLastX = PenX(lParam);
    PenLastY = PenY(lParam);
    return ImageClass.Default(hwnd, WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT cwImage::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    cwImage* image = BoundObject<cwImage>(hwnd);
    if (!image) return ImageClass.Default(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: return image->Paint(hwnd);
        // A new size sends a zoomed view back to fitted, and the whole control is invalidated
        // without erasing the background.
        case WM_SIZE:
            image->ZoomFit();
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A disabled control swallows the pen and keeps its last pen-down.
            if (!image->IsEnabled()) return 0;
            return image->PenDown(hwnd, message, wParam, lParam);
        case WM_LBUTTONUP:
            if (!image->IsEnabled()) return 0;
            return image->PenUp(hwnd, wParam, lParam);
        case WM_MOUSEMOVE:
            if (!image->IsEnabled()) return 0;
            return image->PenMove(lParam);
        case WM_GESTURE:
            if (!image->IsEnabled()) return 0;
            return image->TwoFingers(wParam, lParam);
        case WM_TIMER:
            if (wParam == kDetailTimer) {
                image->DetailArrived();
                return 0;
            }
            if (wParam != kSharpenTimer) return ImageClass.Default(hwnd, message, wParam, lParam);
            // The sharpen timer fires once: it is killed at its first tick and redraws the zoomed
            // view with care, which also asks for detail.
            KillTimer(hwnd, kSharpenTimer);
            if (image->IsZoomed()) image->Redraw(false);
            return 0;
        default: return ImageClass.Default(hwnd, message, wParam, lParam);
    }
}
