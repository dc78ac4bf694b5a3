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
