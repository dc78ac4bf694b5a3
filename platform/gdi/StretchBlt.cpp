#include "gdi/DeviceContext.h"

#include "platform/kernel.h"

// FIXME: scaling comes with the resampler; until then only same-size copies.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
    if (width == wSrc && height == hSrc) return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
