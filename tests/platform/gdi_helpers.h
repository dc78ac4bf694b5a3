// SPDX-License-Identifier: MIT
// Small bitmaps for drawing tests: made, filled and read the way the system's code
// does it (through the pixel pointer of a DIB), so the tests see the real memory layout.
#pragma once

#include "platform/testing.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace gdi_test {

// The formats a blit can read or write.
enum class Format { Dib24Up, Dib24Down, Dib32Up, Dib32Down, Compatible, Screen };
inline const char* FormatName(Format f) {
    static const char* names[] = {"Dib24Up", "Dib24Down", "Dib32Up", "Dib32Down", "Compatible", "Screen"};
    return names[static_cast<int>(f)];
}

inline HBITMAP MakeDib(int width, int height, int bits, bool topDown, void** pixels = nullptr) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    void* unused = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels ? pixels : &unused, nullptr, 0);
}

// A drawing surface of one format with a DC, pixels written and read in its own layout.
class Surface {
public:
    Surface(Format format, int width, int height) : format_(format), width_(width), height_(height) {
        if (format == Format::Screen) {
            dc_ = GetDC(nullptr);
            return;
        }
        if (format == Format::Compatible) {
            bitmap_ = CreateCompatibleBitmap(nullptr, width, height);
        } else {
            bool down = format == Format::Dib24Down || format == Format::Dib32Down;
            int bits = format == Format::Dib24Up || format == Format::Dib24Down ? 24 : 32;
            bitmap_ = MakeDib(width, height, bits, down);
        }
        GetObjectW(bitmap_, sizeof bm_, &bm_);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        if (format_ == Format::Screen) {
            ReleaseDC(nullptr, dc_);
            return;
        }
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // 0x00RRGGBB of pixel (x, y), y counted from the top.
    DWORD Get(int x, int y) const {
        if (format_ == Format::Screen) return testing_hooks::ScreenPixel(x, y);
        const BYTE* p = Address(x, y);
        return (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
    }
    void Put(int x, int y, DWORD rgb) {
        if (format_ == Format::Screen) {
            // The screen has no pixel pointer: go through a 1 by 1 DIB.
            void* bits = nullptr;
            HBITMAP one = MakeDib(1, 1, 32, true, &bits);
            std::memcpy(bits, &rgb, 4);
            HDC mem = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(mem, one);
            BitBlt(dc_, x, y, 1, 1, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            DeleteObject(one);
            return;
        }
        BYTE* p = Address(x, y);
        p[0] = BYTE(rgb), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb >> 16);
    }
    void Fill(const std::function<DWORD(int, int)>& colour) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Put(x, y, colour(x, y));
    }

private:
    BYTE* Address(int x, int y) const {
        bool down = format_ == Format::Dib24Down || format_ == Format::Dib32Down || format_ == Format::Compatible;
        int row = down ? y : bm_.bmHeight - 1 - y;
        return static_cast<BYTE*>(bm_.bmBits) + row * bm_.bmWidthBytes + x * (bm_.bmBitsPixel / 8);
    }
    Format format_;
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BITMAP bm_ = {};
};

// A colour that differs in every channel for every pixel of a small surface.
inline DWORD Pattern(int x, int y) { return DWORD(((x * 37 + 11) & 0xFF) << 16 | ((y * 53 + 7) & 0xFF) << 8 | ((x * 5 + y * 29 + 3) & 0xFF)); }

}  // namespace gdi_test
