// SPDX-License-Identifier: MIT
// The image decoder module's interface: "imgdecmp.dll" (imgdecmp.so here) decodes
// a picture pulled through a callback into a 24-bit DIB section of this platform.
#pragma once

#include "platform/gdi.h"

#include <cstddef>

typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)

extern "C" {

// Fills buffer with up to capacity bytes of the source; returns how many, 0 at the end.
typedef DWORD (*GETDATAFUNC)(LPSTR buffer, DWORD capacity, LPARAM lParam);
// Progress report; return FALSE to stop. May be null.
typedef BOOL (*IMAGEPROGRESSFUNC)(void* imageRender, BOOL complete, LPARAM lParam);

typedef struct {
    DWORD dwSize;                 // sizeof(DECOMPRESSIMAGEINFO)
    BYTE* pbBuffer;               // the caller's work buffer, data is pulled through it
    DWORD dwBufferMax;            // its capacity in bytes
    DWORD dwBufferCurrent;        // bytes currently in it
    HBITMAP* phBM;                // receives the new bitmap; left alone on failure
    void** ppImageRender;         // unused here
    int iBitDepth;                // 24
    LPARAM lParam;                // handed back to the callbacks
    HDC hdc;                      // may be null
    int iScale;                   // percent; 100
    int iMaxWidth;                // the result is shrunk to fit these, aspect kept
    int iMaxHeight;
    GETDATAFUNC pfnGetData;
    IMAGEPROGRESSFUNC pfnImageProgress;
    COLORREF crTransparentOverride;  // CLR_INVALID: transparent pixels come out black
} DECOMPRESSIMAGEINFO;

// The module's entry: S_OK and a bitmap in *phBM, or a failure code and no bitmap.
typedef HRESULT (*DECOMPRESSIMAGEINDIRECT)(DECOMPRESSIMAGEINFO* info);
HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* info);

// The same picture DecompressImageIndirect makes of the same file and sizes, into memory
// of the caller's, touching no handle: for work on a thread other than the windows'.
typedef struct {
    DWORD dwSize;        // sizeof(DECODEIMAGEROWSINFO)
    const BYTE* pbData;  // the whole file
    DWORD cbData;
    int iScale;          // as DECOMPRESSIMAGEINFO's
    int iMaxWidth;
    int iMaxHeight;
    // Called once with the upright picture's size: the memory of its top row of B,G,R
    // pixels, with *stride bytes from one row to the next (negative: bottom-up), or null to
    // give up. With pfnRow set it is not written to, and any other pointer than null will do.
    BYTE* (*pfnPlace)(void* context, int width, int height, ptrdiff_t* stride);
    // May be null. Each row of the upright picture, in order from the top, as soon as it is
    // finished; the memory is the module's and reused. FALSE ends the decode.
    BOOL (*pfnRow)(void* context, const BYTE* row, int y);
    void* context;
} DECODEIMAGEROWSINFO;

// S_OK once every row is placed or handed over; a failure code otherwise, when the rows
// placed so far are not the picture.
typedef HRESULT (*DECODEIMAGEROWS)(DECODEIMAGEROWSINFO* info);
HRESULT DecodeImageRows(DECODEIMAGEROWSINFO* info);
}
