// SPDX-License-Identifier: MIT
// The header of the uncompressed DIB sections pictures are kept in.
#pragma once

#include "platform/windows.h"

// width x height at bitsPerPixel (24 or 32); a positive height is bottom-up.
inline BITMAPINFO DibHeader(int width, int height, int bitsPerPixel) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.bmiHeader.biCompression = BI_RGB;
    long long rows = height < 0 ? -static_cast<long long>(height) : height;
    header.bmiHeader.biSizeImage = static_cast<DWORD>(bitsPerPixel / 8 * static_cast<long long>(width) * rows);
    header.bmiHeader.biXPelsPerMeter = 3780;
    header.bmiHeader.biYPelsPerMeter = 3780;
    return header;
}
