// SPDX-License-Identifier: MIT
// Basic types, handles and constants of the platform layer.
// Numeric values of messages, flags and ROP codes are those the system relies on;
// the record layouts are this layer's own.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char16_t WCHAR;
typedef char CHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef DWORD COLORREF;

// Pointer-sized message and user-data values (64-bit platform).
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers whose value is a small per-process number.
typedef void* HANDLE;
typedef void* HGDIOBJ;
typedef struct GlimmerWindow_* HWND;
typedef struct GlimmerDC_* HDC;
typedef struct GlimmerBitmap_* HBITMAP;
typedef struct GlimmerRegion_* HRGN;
typedef struct GlimmerBrush_* HBRUSH;
typedef struct GlimmerIcon_* HICON;
typedef struct GlimmerCursor_* HCURSOR;
typedef struct GlimmerMenu_* HMENU;
typedef struct GlimmerModule_* HMODULE;
typedef HMODULE HINSTANCE;
typedef void (*FARPROC)();

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Linux PATH_MAX; fixed path buffers are sized from it.
#define MAX_PATH 4096

// The path separator of this platform, written through these names only.
#define PATH_SEPARATOR '/'
#define PATH_SEPARATOR_TEXT "/"

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE;

#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFF
