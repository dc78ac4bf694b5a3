// SPDX-License-Identifier: MIT
// A memory device context with a bitmap of its own selected: the cached renderings'
// three handles, made and freed together.
#pragma once

#include "platform/windows.h"

// Frees what MakeMemoryDC made and sets the three handles to null; nothing when dc is null.
inline void FreeMemoryDC(HDC& dc, HBITMAP& bitmap, HGDIOBJ& previous) {
    if (!dc) return;
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
}

// A memory DC compatible with like holding a new width x height bitmap; false, and all
// three null, when the platform could not make one: no half-made cache is left.
inline bool MakeMemoryDC(HDC like, int width, int height, HDC& dc, HBITMAP& bitmap, HGDIOBJ& previous) {
    dc = CreateCompatibleDC(like);
    bitmap = CreateCompatibleBitmap(like, width, height);
    previous = dc && bitmap ? SelectObject(dc, bitmap) : nullptr;
    if (previous) return true;
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    return false;
}
