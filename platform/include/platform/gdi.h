// SPDX-License-Identifier: MIT
// Drawing: bitmaps, device contexts, blits, text.
#pragma once

#include "platform/types.h"

#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define TRANSPARENT 1
#define OPAQUE 2

// SetStretchBltMode
#define COLORONCOLOR 3
#define HALFTONE 4

#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_SINGLELINE 0x0020
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
// A line too wide for the box ends in an ellipsis; a path keeps its end instead.
#define DT_PATH_ELLIPSIS 0x4000
#define DT_END_ELLIPSIS 0x8000

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

typedef struct {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

// A 24- or 32-bit DIB; bottom-up for a positive height, top-down for a negative one.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// LOGPIXELSX, LOGPIXELSY: the UI's pixels per inch, 96 times the UI scale (the toolkit
// scales its pixel metrics by it); 0 for other indexes.
int GetDeviceCaps(HDC dc, int index);
// A bitmap in the display's format (32-bit x8r8g8b8).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A memory DC holding a 1 by 1 default bitmap.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object it replaced, or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fails for a bitmap that is selected into a DC.
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop);

// One line of text in the DC's text colour, clipped to rect; returns the line's height.
// DT_CALCRECT draws nothing and sets rect's right and bottom to the text's extent.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// The width and height of the line DrawTextW would draw.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
int SetBkMode(HDC dc, int mode);
// How StretchBlt into dc scales: HALFTONE (the default) resamples with care, COLORONCOLOR
// takes the nearest source pixel, fast enough for every frame of a moving picture.
// Returns the previous mode, 0 for a bad handle or mode.
int SetStretchBltMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
