// SPDX-License-Identifier: MIT
// The image decoder module's interface: "imgdecmp.dll" (imgdecmp.so here) decodes
// a picture pulled through a callback into a 24-bit DIB section of this platform.
#pragma once

#include "platform/gdi.h"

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
}
