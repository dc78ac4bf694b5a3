// SPDX-License-Identifier: MIT
#include "Photo.h"

#include "pictures/DibHeader.h"
#include "tests/pictures/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace gdi_bench {

// The picture is deterministic. u and v run from 0 to 1 across the picture, and the fixed noise
// seed gives the same bytes on every run.
std::vector<uint8_t> MakePhoto(int width, int height) {
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = double(x) / width, v = double(y) / height;
            // Sky-like gradient.
            double r = 60 + 120 * v, g = 90 + 100 * v, b = 200 - 80 * v;
            // A hard-edged disc and a dark diagonal band.
            double dx = u - 0.35, dy = v - 0.4;
            // The disc has radius 0.2 (0.04 = 0.2²) in normalized units, so on a 4:3 picture it is
            // wider than tall in pixels.
            if (dx * dx + dy * dy < 0.04) r = 230, g = 180 + 40 * u, b = 40;
            // The band is tested after the disc, so where they overlap the disc is darkened too.
            if (std::fabs((u - v) - 0.2) < 0.03) r *= 0.3, g *= 0.3, b *= 0.3;
            // Fine texture (grass, fabric) in the lower third.
            if (v > 0.66) {
                // The texture replaces the whole colour below v = 0.66, hiding the disc and the
                // band there. t lies within ±65, so red runs from 5 to 135.
                double t = std::sin(x * 0.9) * std::sin(y * 0.7) * 40 + std::sin((x + y) * 0.23) * 25;
                r = 70 + t, g = 120 + t, b = 50 + t * 0.5;
            }
            noise = noise * 1664525u + 1013904223u;
            // The top byte (0..255) maps to -4..+4; for example 0 gives -4 and 255 gives +4.
            double n = double(noise >> 24) / 255.0 * 8 - 4;  // sensor noise
            uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
            // Values are clamped before the cast, so a sum such as 258 becomes 255 instead of
            // wrapping.
            p[0] = static_cast<uint8_t>(std::clamp(b + n, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(g + n, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(r + n, 0.0, 255.0));
        }
    }
    return bgr;
}

HBITMAP PhotoDib(const std::vector<uint8_t>& bgr, int width, int height) {
    BITMAPINFO info = DibHeader(width, height, 24);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return nullptr;
    size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    // Input row y goes to DIB row height-1-y, flipping top-first data into bottom-up order. Each
    // source row is width*3 bytes, while DIB rows are padded to 4 bytes: a width of 5 gives 15
    // bytes, padded to 18.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + (height - 1 - y) * rowBytes, &bgr[static_cast<size_t>(y) * width * 3],
                    static_cast<size_t>(width) * 3);
    return dib;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& bgr, int width, int height, int quality) {
    return fixtures::MakeJpeg(width, height, [&](int x, int y) {
        const uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
        // Packs B,G,R bytes into 0xRRGGBB.
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }, fixtures::JpegKind::Colour, quality);
}

bool DecodeJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& rgb) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // output_width and output_components are only valid after jpeg_start_decompress.
    size_t rowBytes = static_cast<size_t>(d.output_width) * d.output_components;
    rgb.resize(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the
        // next row.
        JSAMPROW r = &rgb[d.output_scanline * rowBytes];
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

bool WritePpm(const char* path, const uint8_t* bgr, int width, int height, ptrdiff_t stride, int bytesPixel) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Binary PPM (P6) header with maxval 255.
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bgr + y * stride;
        for (int x = 0; x < width; ++x)
            row[x * 3] = in[x * bytesPixel + 2], row[x * 3 + 1] = in[x * bytesPixel + 1], row[x * 3 + 2] = in[x * bytesPixel];
        std::fwrite(row.data(), 1, row.size(), f);
    }
    // Buffered write failures surface here, so the result comes from fclose.
    return std::fclose(f) == 0;
}

}  // namespace gdi_bench
