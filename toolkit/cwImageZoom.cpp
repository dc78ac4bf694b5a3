// SPDX-License-Identifier: MIT
// The picture control zoomed: the part of the picture the view shows, drawn at each paint
// from the picture in memory, and the pen and fingers that move it.
#include "toolkit/cwImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws the part of source (a bitmap of width x height, whose pixel is perPixel photo
// pixels, its top-left at the photo's originX, originY) that the view shows into target,
// and gives the target rectangle it covered (empty when none).
// The source is cut at whole pixels and the cut placed to the nearest target pixel, so
// the picture moves smoothly however few source pixels are on screen.
RECT DrawPart(HDC target, HDC source, int width, int height, double originX, double originY, double perPixel,
              const ZoomView& view) {
    ZoomRect shown = view.Visible();
    double scale = view.Scale();
    int x0 = std::max(0, int(std::floor((shown.left - originX) / perPixel)));
    int y0 = std::max(0, int(std::floor((shown.top - originY) / perPixel)));
    int x1 = std::min(width, int(std::ceil((shown.left + shown.width - originX) / perPixel)));
    int y1 = std::min(height, int(std::ceil((shown.top + shown.height - originY) / perPixel)));
    if (x1 <= x0 || y1 <= y0) return {};
    auto toX = [&](int x) { return int(std::lround((originX + x * perPixel - view.PhotoX(0)) * scale)); };
    auto toY = [&](int y) { return int(std::lround((originY + y * perPixel - view.PhotoY(0)) * scale)); };
    RECT drawn{toX(x0), toY(y0), toX(x1), toY(y1)};
    StretchBlt(target, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, source, x0, y0,
               x1 - x0, y1 - y0, SRCCOPY);
    return drawn;
}

// Black on the control of width x height outside the covered rectangle: the bands above,
// below and beside it, so no pixel is written twice.
void FillAround(HDC target, RECT covered, int width, int height) {
    LONG left = std::clamp<LONG>(covered.left, 0, width), right = std::clamp<LONG>(covered.right, left, width);
    LONG top = std::clamp<LONG>(covered.top, 0, height), bottom = std::clamp<LONG>(covered.bottom, top, height);
    if (left >= right || top >= bottom) left = right = top = bottom = 0;
    const RECT bands[] = {{0, 0, width, top}, {0, bottom, width, height}, {0, top, left, bottom}, {right, top, width, bottom}};
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top)
            BitBlt(target, band.left, band.top, band.right - band.left, band.bottom - band.top, nullptr, 0, 0, BLACKNESS);
}

}  // namespace

void cwImage::BeginZoom() {
    if (View.Zoomed() && ZoomPicture == Picture.Bitmap) return;
    // The fitted rendering turns the picture for the control first.
    Picture.Render(Handle, GetWidth(), GetHeight());
    Picture.Settle();
    ZoomPicture = Picture.Bitmap;
    Detail.Drop();
    int width = Picture.GetWidth(), height = Picture.GetHeight();
    Origin = FindPhotoSource(Picture.Source.c_str(), width, height, Picture.Turned);
    // The view counts in the photo's own pixels, which a reduced decode has fewer of.
    Enlarged = std::max(Origin.reduction, 1);
    WholeSized = false;
    Whole.Drop();
    if (!Origin.reduction && Whole.Start(Picture.Source, width, height, Picture.Turned))
        ::SetTimer(Handle, kDetailTimer, kDetailMs, nullptr);
    View.Reset(width * Enlarged, height * Enlarged, GetWidth(), GetHeight());
    TakeWholeSize();
}

void cwImage::TakeWholeSize() {
    if (WholeSized || !Whole.Serve()) return;
    WholeSized = true;
    double factor = double(Whole.Width) / Picture.GetWidth();
    View.Refine(factor);
    Enlarged = factor;
}

void cwImage::ZoomFit() {
    if (!View.Zoomed()) return;
    View.Fit();
    Redraw(false);
}

void cwImage::ZoomToggle(int x, int y) {
    if (!Picture.Bitmap) return;
    BeginZoom();
    // 1:1 means the photo's own pixels: its size first.
    if (!View.Zoomed() && Whole.WaitForSize()) TakeWholeSize();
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
    if (Whole.WaitForSize()) TakeWholeSize();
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
        ZoomQuick = quick;
        if (quick)
            ::SetTimer(Handle, kSharpenTimer, kSharpenMs, nullptr);
        else
            AskForDetail();
    } else {
        KillTimer(Handle, kSharpenTimer);
        KillTimer(Handle, kDetailTimer);
        Detail.Drop();
        Whole.Drop();
    }
    InvalidateRect(Handle, nullptr, FALSE);
}

void cwImage::DrawZoomed(HDC target) {
    int width = GetWidth(), height = GetHeight();
    SetStretchBltMode(target, ZoomQuick ? COLORONCOLOR : HALFTONE);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(source, Picture.Bitmap);
    const double reduction = std::max(Origin.reduction, 1);
    RECT covered{};
    if (previous) {
        covered = DrawPart(target, source, Picture.GetWidth(), Picture.GetHeight(), 0, 0, Enlarged, View);
        SelectObject(source, previous);
    }
    if (Whole.Ready() && (previous = SelectObject(source, Whole.Bitmap))) {
        DrawPart(target, source, Whole.Width, Whole.Height, 0, 0, 1, View);
        SelectObject(source, previous);
    }
    // The photo's own pixels over the enlarged picture, where they have arrived.
    if (Detail.Ready() && (previous = SelectObject(source, Detail.Bitmap))) {
        const RECT& area = Detail.Area;
        DrawPart(target, source, (area.right - area.left) * Detail.Detail, (area.bottom - area.top) * Detail.Detail,
                 area.left * reduction, area.top * reduction, reduction / Detail.Detail, View);
        SelectObject(source, previous);
    }
    DeleteDC(source);
    FillAround(target, covered, width, height);
}

void cwImage::AskForDetail() {
    if (Origin.reduction <= 1) return;
    // Picture pixels per control pixel decide how much finer the region must be.
    double enlarged = View.Scale() * Origin.reduction;
    int detail = 1;
    while (detail < Origin.reduction && detail < enlarged - 1e-9) detail *= 2;
    if (detail <= 1) return;
    ZoomRect shown = View.Visible();
    double reduction = Origin.reduction;
    RECT visible{int(std::floor(shown.left / reduction)), int(std::floor(shown.top / reduction)),
                 int(std::ceil((shown.left + shown.width) / reduction)),
                 int(std::ceil((shown.top + shown.height) / reduction))};
    const RECT& held = Detail.Area;
    if (Detail.Holds() && Detail.Detail == detail && held.left <= visible.left && held.top <= visible.top &&
        held.right >= visible.right && held.bottom >= visible.bottom)
        return;
    // A margin of a quarter of the view each way lets a short pan stay sharp.
    int marginX = (visible.right - visible.left) / 4, marginY = (visible.bottom - visible.top) / 4;
    RECT area{std::max<LONG>(0, visible.left - marginX), std::max<LONG>(0, visible.top - marginY),
              std::min<LONG>(Picture.GetWidth(), visible.right + marginX),
              std::min<LONG>(Picture.GetHeight(), visible.bottom + marginY)};
    Log(LOG_DEBUG, "Detail %d of %ld,%ld-%ld,%ld", detail, long(area.left), long(area.top), long(area.right),
        long(area.bottom));
    if (Detail.Start(Origin, area, detail)) ::SetTimer(Handle, kDetailTimer, kDetailMs, nullptr);
}

void cwImage::DetailArrived() {
    TakeWholeSize();
    if (!Detail.Ended() || !Whole.Ended()) return;
    KillTimer(Handle, kDetailTimer);
    Whole.Wait();
    if (!Detail.Ready() && !Whole.Ready()) return;
    Log(LOG_DEBUG, "Detail shown");
    InvalidateRect(Handle, nullptr, FALSE);
}

void cwImage::WaitForDetail() {
    Detail.Wait();
    Whole.Wait();
    DetailArrived();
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
