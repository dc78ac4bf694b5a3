// SPDX-License-Identifier: MIT
// Any bytes as a file name drawn in a chooser row: laid out, measured and drawn with every
// alignment, at two sizes of the UI font; the measures agree and the row's pixels outside
// its rectangle stay as they were.
#include "platform/testing.h"
#include "platform/windows.h"

#include <cstdlib>
#include <vector>

namespace {

// A 96 by 40 canvas; the row rectangle leaves an 8-pixel margin on every side (96 - 88, 40 - 32).
constexpr int kWidth = 96, kHeight = 40;
constexpr RECT kRow = {8, 8, 88, 32};
// Fills every pixel first, so any pixel outside the row that drawing touches no longer matches it.
constexpr DWORD kGuard = 0x00123456;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("GLIMMERDECK_BACKEND", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input is skipped because data[0] picks the background mode below.
    if (size == 0 || size > 4096) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    int length = MultiByteToWideChar(CP_ACP, 0, bytes, int(size), nullptr, 0);
    if (length <= 0) __builtin_trap();
    std::vector<WCHAR> wide(length);
    MultiByteToWideChar(CP_ACP, 0, bytes, int(size), wide.data(), length);

    BITMAPINFO info = {};
    // The negative height makes the section top-down, so pixels[y * kWidth + x] is row y counted
    // from the top.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = kGuard;
    SetBkMode(dc, data[0] & 1 ? OPAQUE : TRANSPARENT);

    for (int scale : {1, 2}) {
        testing_hooks::SetUiScale(scale);
        SIZE size{};
        if (!GetTextExtentPoint32W(dc, wide.data(), length, &size)) __builtin_trap();
        RECT calc = kRow;
        DrawTextW(dc, wide.data(), length, &calc, DT_SINGLELINE | DT_CALCRECT);
        // The DT_CALCRECT rectangle must have exactly the extent that GetTextExtentPoint32W
        // measured at the same scale.
        if (calc.right - calc.left != size.cx || calc.bottom - calc.top != size.cy) __builtin_trap();
        for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
            RECT row = kRow;
            DrawTextW(dc, wide.data(), length, &row, align | DT_SINGLELINE | DT_VCENTER);
        }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Half-open bounds: x from 8 to 87 and y from 8 to 31 count as inside.
            bool inside = x >= kRow.left && x < kRow.right && y >= kRow.top && y < kRow.bottom;
            if (!inside && pixels[y * kWidth + x] != kGuard) __builtin_trap();
        }

    // Puts the first object back before deleting, so the bitmap is no longer selected into the DC
    // when it is freed.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
