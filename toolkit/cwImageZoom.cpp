// SPDX-License-Identifier: MIT
// The picture control zoomed: the part of the picture the view shows, drawn into a
// rendering of the control's size, and the pen and fingers that move it.
#include "toolkit/cwImage.h"

#include <cmath>

#include "pictures/MemoryDC.h"

namespace {

// Draws the part of source (a bitmap of width x height, whose pixel is perPixel photo
// pixels, its top-left at the photo's originX, originY) that the view shows into target.
// The source is cut at whole pixels and the cut placed to the nearest target pixel, so
// the picture moves smoothly however few source pixels are on screen.
void DrawPart(HDC target, HDC source, int width, int height, double originX, double originY, double perPixel,
              const ZoomView& view) {
    ZoomRect shown = view.Visible();
    double scale = view.Scale();
    int x0 = std::max(0, int(std::floor((shown.left - originX) / perPixel)));
    int y0 = std::max(0, int(std::floor((shown.top - originY) / perPixel)));
    int x1 = std::min(width, int(std::ceil((shown.left + shown.width - originX) / perPixel)));
    int y1 = std::min(height, int(std::ceil((shown.top + shown.height - originY) / perPixel)));
    if (x1 <= x0 || y1 <= y0) return;
    auto toX = [&](int x) { return int(std::lround((originX + x * perPixel - view.PhotoX(0)) * scale)); };
    auto toY = [&](int y) { return int(std::lround((originY + y * perPixel - view.PhotoY(0)) * scale)); };
    int left = toX(x0), top = toY(y0);
    StretchBlt(target, left, top, toX(x1) - left, toY(y1) - top, source, x0, y0, x1 - x0, y1 - y0, SRCCOPY);
}

}  // namespace

cwImage::~cwImage() { DropZoomRendering(); }

void cwImage::BeginZoom() {
    if (View.Zoomed() && ZoomPicture == Picture.Bitmap) return;
    // The fitted rendering turns the picture for the control first.
    Picture.Render(Handle, GetWidth(), GetHeight());
    Picture.Settle();
    ZoomPicture = Picture.Bitmap;
    View.Reset(Picture.GetWidth(), Picture.GetHeight(), GetWidth(), GetHeight());
}

void cwImage::ZoomFit() {
    if (!View.Zoomed() && !ZoomDC) return;
    View.Fit();
    Redraw(false);
}

void cwImage::ZoomToggle(int x, int y) {
    if (!Picture.Bitmap) return;
    BeginZoom();
    View.Toggle(x, y);
    Log(LOG_DEBUG, "Zoom %s", View.Zoomed() ? "in" : "fitted");
    Redraw(false);
}

void cwImage::ZoomBy(double factor, int x, int y) {
    if (!Picture.Bitmap) return;
    BeginZoom();
    View.ZoomBy(factor, x, y);
    Redraw(false);
}

void cwImage::ZoomOneToOne() {
    if (!Picture.Bitmap) return;
    BeginZoom();
    View.ZoomTo(View.OneToOne(), GetWidth() / 2.0, GetHeight() / 2.0);
    Redraw(false);
}

void cwImage::ZoomPan(int dx, int dy) {
    if (!View.Zoomed()) return;
    View.Pan(dx, dy);
    Redraw(false);
}

void cwImage::Redraw(bool quick) {
    if (View.Zoomed()) {
        ZoomStale = true;
        ZoomQuick = quick;
        if (quick) ::SetTimer(Handle, kSharpenTimer, kSharpenMs, nullptr);
    } else {
        DropZoomRendering();
        KillTimer(Handle, kSharpenTimer);
    }
    InvalidateRect(Handle, nullptr, FALSE);
}

void cwImage::DropZoomRendering() { FreeMemoryDC(ZoomDC, ZoomBitmap, ZoomPrevious); }

HDC cwImage::ZoomRender() {
    int width = GetWidth(), height = GetHeight();
    if (!ZoomDC) {
        HDC hdc = GetDC(Handle);
        bool made = MakeMemoryDC(hdc, width, height, ZoomDC, ZoomBitmap, ZoomPrevious);
        ReleaseDC(Handle, hdc);
        if (!made) {
            // Without memory for the zoom the fitted picture still shows.
            View.Fit();
            return Picture.Render(Handle, width, height);
        }
        ZoomStale = true;
    }
    if (!ZoomStale) return ZoomDC;
    ZoomStale = false;
    BitBlt(ZoomDC, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);
    SetStretchBltMode(ZoomDC, ZoomQuick ? COLORONCOLOR : HALFTONE);
    HDC source = CreateCompatibleDC(ZoomDC);
    HGDIOBJ previous = SelectObject(source, Picture.Bitmap);
    if (previous) {
        DrawPart(ZoomDC, source, Picture.GetWidth(), Picture.GetHeight(), 0, 0, 1, View);
        SelectObject(source, previous);
    }
    DeleteDC(source);
    return ZoomDC;
}

LRESULT cwImage::PenMove(LPARAM lParam) {
    int x = PenX(lParam), y = PenY(lParam);
    if (PenZoomed && !PenPinched && View.Zoomed()) {
        View.Pan(x - PenLastX, y - PenLastY);
        Redraw(true);
    }
    PenLastX = x;
    PenLastY = y;
    return 0;
}

LRESULT cwImage::TwoFingers(WPARAM wParam, LPARAM lParam) {
    int distance = HIWORD(wParam), x = PenX(lParam), y = PenY(lParam);
    switch (LOWORD(wParam)) {
        case GID_BEGIN:
            Log(LOG_DEBUG, "Pinch %d", distance);
            PenPinched = true;
            if (Picture.Bitmap) BeginZoom();
            break;
        case GID_ZOOM:
            if (!PenPinched || !Picture.Bitmap) return 0;
            // Fingers that met count as a pinch of no change.
            View.Pinch(PinchDistance > 0 && distance > 0 ? double(distance) / PinchDistance : 1.0, PinchX, PinchY, x, y);
            Redraw(true);
            break;
        case GID_END: return 0;
        default: return 0;
    }
    PinchDistance = distance;
    PinchX = x;
    PinchY = y;
    return 0;
}
