// Windows, classes, messages, painting, timers, input, system controls, message boxes.
#pragma once

#include "platform/types.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define DCX_WINDOW 0x00000001
#define DCX_CACHE 0x00000002

int GetSystemMetrics(int index);

// GetDC(NULL) is the whole screen.
HDC GetDC(HWND window);
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
int ReleaseDC(HWND window, HDC dc);

#define MB_OK 0x00000000
#define MB_ICONERROR 0x00000010
#define MB_TOPMOST 0x00040000
#define IDOK 1

// A modal box with the caption, the text and an OK button; returns IDOK.
// On the headless backend it writes caption and text to standard error and returns at once.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
