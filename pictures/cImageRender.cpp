// SPDX-License-Identifier: MIT
// The quarter turn and the fitted, cached rendering.
#include "pictures/cImage.h"

#include "pictures/DibHeader.h"
#include "pictures/Fitting.h"
#include "pictures/MemoryDC.h"
#include "pictures/QuarterTurn.h"

namespace {

// Rows of the picture pass through a small band before they are turned: the band has
// a known layout whatever the picture's, and stays in cache.
const int kBandRows = 64;

// Turns the top-left width x height of source into target (height x width, bottom-up).
bool TurnInBands(HBITMAP source, int width, int height, int bitsPerPixel, BYTE* target, bool clockwise) {
    BITMAPINFO bandHeader = DibHeader(width, -kBandRows, bitsPerPixel);  // top-down
    void* bandBits = nullptr;
    HBITMAP band = CreateDIBSection(nullptr, &bandHeader, DIB_RGB_COLORS, &bandBits, nullptr, 0);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ fromPrevious = SelectObject(from, source);
    HGDIOBJ toPrevious = band ? SelectObject(to, band) : nullptr;
    bool turned = bandBits && fromPrevious && toPrevious;
    for (int y = 0; turned && y < height; y += kBandRows) {
        int count = height - y < kBandRows ? height - y : kBandRows;
        turned = BitBlt(to, 0, 0, width, count, from, 0, y, SRCCOPY);
        if (turned) TurnRows(static_cast<const BYTE*>(bandBits), width, count, y, target, height, bitsPerPixel / 8, clockwise);
    }
    if (fromPrevious) SelectObject(from, fromPrevious);
    if (toPrevious) SelectObject(to, toPrevious);
    DeleteDC(from);
    DeleteDC(to);
    if (band) DeleteObject(band);
    return turned;
}

// Blackens the width x height area of dc outside inner (all of it when inner is empty).
void BlackenAround(HDC dc, int width, int height, const RECT& inner) {
    if (inner.right <= inner.left || inner.bottom <= inner.top) {
        BitBlt(dc, 0, 0, width, height, dc, 0, 0, BLACKNESS);
        return;
    }
    const RECT bars[] = {{0, 0, width, inner.top},
                         {0, inner.bottom, width, height},
                         {0, inner.top, inner.left, inner.bottom},
                         {inner.right, inner.top, width, inner.bottom}};
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top)
            BitBlt(dc, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, dc, 0, 0, BLACKNESS);
}

}  // namespace

void cImage::Rotate() {
    if (Turn(false)) Turned = !Turned;
}

bool cImage::Turn(bool clockwise) {
    if (!Bitmap) return false;
    WaitForPixels();
    Log(LOG_DEBUG, "Rotating image");
    BITMAP info{};
    if (!GetObjectW(Bitmap, sizeof(info), &info)) return false;
    int w8 = CutToEight(info.bmWidth);
    int h8 = CutToEight(info.bmHeight);
    int bitsPerPixel = info.bmBitsPixel == 32 ? 32 : 24;
    // Nothing would be left of a picture this small after the cut.
    if (w8 == 0 || h8 == 0) return false;

    BITMAPINFO turnedHeader = DibHeader(h8, w8, bitsPerPixel);
    void* turnedBits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP turned = CreateDIBSection(screen, &turnedHeader, DIB_RGB_COLORS, &turnedBits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    Log(LOG_DEBUG, "%dx%d", w8, h8);
    // A failed turn keeps the picture as it was.
    if (!turned || !turnedBits ||
        !TurnInBands(Bitmap, w8, h8, bitsPerPixel, static_cast<BYTE*>(turnedBits), clockwise)) {
        if (turned) DeleteObject(turned);
        return false;
    }

    DeleteObject(Bitmap);
    Bitmap = turned;
    CountTurn();
    RenderWidth = 0;
    RenderHeight = 0;
    return true;
}

HDC cImage::Render(HWND window, int width, int height) {
    if (RenderDC) {
        if (RenderWidth == width && RenderHeight == height) return RenderDC;
        DeleteRendering();
    }

    if (Bitmap && AutoRotate) {
        int pictureWidth = GetWidth();
        int pictureHeight = GetHeight();
        if (TurnsToShow(width, height, pictureWidth, pictureHeight)) {
            // A picture turned for the other orientation (the screen turned) goes back
            // the way it came: a second counter-clockwise turn would stand it on its head.
            if (!Turned) {
                Rotate();
            } else if (Turn(true)) {
                Log(LOG_DEBUG, "Turning image back");
                Turned = false;
            }
        }
    }

    HDC hdc = GetDC(window);
    if (!MakeMemoryDC(hdc, width, height, RenderDC, RenderBitmap, RenderPreviousBitmap)) {
        ReleaseDC(window, hdc);
        return nullptr;
    }
    // Only the bars around the picture are blackened: the picture overwrites the rest.
    RECT picture{0, 0, 0, 0};

    if (Bitmap) {
        HDC source = CreateCompatibleDC(hdc);
        HGDIOBJ previous = SelectObject(source, Bitmap);
        BITMAP info{};
        GetObjectW(Bitmap, sizeof(info), &info);
        int pictureWidth = info.bmWidth;
        int pictureHeight = info.bmHeight;
        if (previous && pictureWidth > 0 && pictureHeight > 0) {
            const RECT place = FittedPlace(width, height, pictureWidth, pictureHeight);
            const int x = place.left, y = place.top;
            const int destWidth = place.right - place.left, destHeight = place.bottom - place.top;
            if (DrawPrepared(width, height, place)) {
                picture = place;
            } else {
                WaitForPixels();
                if (StretchBlt(RenderDC, x, y, destWidth, destHeight, source, 0, 0, pictureWidth, pictureHeight,
                               SRCCOPY))
                    picture = {x, y, x + destWidth, y + destHeight};
            }
        }
        if (previous) SelectObject(source, previous);
        DeleteDC(source);
    }

    BlackenAround(RenderDC, width, height, picture);

    ReleaseDC(window, hdc);
    RenderWidth = width;
    RenderHeight = height;
    return RenderDC;
}
