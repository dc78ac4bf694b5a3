// SPDX-License-Identifier: MIT
// The screen as a PNG file: only tests write one, so only they link libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/testing.h"

namespace testing_hooks {

// Returns false when path is null or the file cannot be opened. A libpng error jumps back to the
// setjmp with ok still false, and the file is closed in every case.
bool SaveScreenPng(const char* path) {
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file) return false;
    const int width = ScreenWidth(), height = ScreenHeight();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // The row is declared before setjmp, so a jump back never skips its construction.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                DWORD p = ScreenPixel(x, y);
                // Bits 16 to 23 of the screen pixel become red, 8 to 15 green and 0 to 7 blue.
                // Each cast keeps only the low 8 bits.
                row[x * 3] = static_cast<png_byte>(p >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failed close makes the result false even when every row was written.
    return std::fclose(file) == 0 && ok;
}

}  // namespace testing_hooks
