// SPDX-License-Identifier: MIT
#include "Fixtures.h"

#include "pictures/DibHeader.h"

#include <cstdlib>

namespace fixtures {

std::string WriteBytes(const TempFolder& folder, const std::string& name, const Bytes& bytes) {
    // The bytes are turned into a std::string unchanged, and the path that folder.Write returns is
    // passed back.
    return folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint32_t> ReadDC(HDC dc, int width, int height) {
    // A negative height makes the section top-down, so the first value in bits is the top-left
    // pixel.
    BITMAPINFO header = DibHeader(width, -height, 32);  // top-down
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    // An empty result means the section could not be made.
    if (!target) return pixels;
    HDC to = CreateCompatibleDC(nullptr);
    // The section has to be selected into a DC before BitBlt can draw into it; the previous object
    // is put back before DeleteDC.
    HGDIOBJ previous = SelectObject(to, target);
    BitBlt(to, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels.reserve(static_cast<size_t>(width) * height);
    // The mask drops the top byte, so only the red, green and blue channels are compared.
    for (int i = 0; i < width * height; i++) pixels.push_back(p[i] & 0xFFFFFF);
    SelectObject(to, previous);
    DeleteDC(to);
    DeleteObject(target);
    return pixels;
}

std::vector<uint32_t> ReadBitmap(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    width = height = 0;
    // A null or unreadable bitmap gives an empty vector, with width and height set to 0.
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return {};
    width = info.bmWidth;
    height = info.bmHeight;
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(from, bitmap);
    std::vector<uint32_t> pixels = ReadDC(from, width, height);
    SelectObject(from, previous);
    DeleteDC(from);
    return pixels;
}

HBITMAP MakeDib(int width, int height, const PixelFunction& pixel) {
    BITMAPINFO header = DibHeader(width, height, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // Rows are padded to a multiple of 4 bytes; a width of 5 needs 15 bytes, rounded up to 16.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    for (int y = 0; y < height; y++) {
        // The DIB is bottom-up, so picture row y is stored at memory row height - 1 - y.
        auto* row = static_cast<uint8_t*>(bits) + stride * (height - 1 - y);
        for (int x = 0; x < width; x++) {
            uint32_t c = pixel(x, y);
            // The low byte of c, its blue, goes first, which is the byte order of a 24-bit DIB.
            row[x * 3] = c & 255;
            row[x * 3 + 1] = (c >> 8) & 255;
            row[x * 3 + 2] = (c >> 16) & 255;
        }
    }
    return bitmap;
}

// Takes the largest difference of any single channel; 0x808080 against 0x7F8088 gives 8, from the
// blue channel.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
        if (d > worst) worst = d;
    }
    return worst;
}

}  // namespace fixtures
