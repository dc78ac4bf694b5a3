// SPDX-License-Identifier: MIT
// BMP through SDL's reader, after this module has checked the header itself so that
// no dimension the file cannot back reaches an allocation.
#include "Output.h"

#include <SDL.h>


namespace imgdecmp {
namespace {

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

// Run-length data covers at most 255 pixels with every two bytes; a file whose data
// could not cover its size is refused before a surface of that size is made.
bool RunsCanFill(size_t dataBytes, long long pixels) { return pixels <= static_cast<long long>(dataBytes / 2) * 255; }

bool HeaderIsSound(const uint8_t* data, size_t size) {
    const size_t fileHeader = 14;
    if (size < fileHeader + 12) return false;
    uint32_t offBits = U32(data + 10);
    uint32_t headerSize = U32(data + 14);
    if (headerSize < 12 || fileHeader + headerSize > size) return false;
    long long width, height;
    uint32_t bits, compression = kRgb;
    const uint8_t* h = data + fileHeader;
    if (headerSize == 12) {  // OS/2 1.x: 16-bit sizes
        width = U16(h + 4);
        height = static_cast<int16_t>(U16(h + 6));
        bits = U16(h + 10);
    } else {
        if (headerSize < 16) return false;
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        bits = U16(h + 14);
        if (headerSize >= 20) compression = U32(h + 16);
    }
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) return false;
    switch (bits) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
        default: return false;
    }
    if (offBits < fileHeader + headerSize || offBits >= size) return false;
    switch (compression) {
        case kRgb:
        case kBitfields:
        case kAlphaBitfields: {
            // Uncompressed rows must all be in the file.
            long long rowBytes = (width * bits + 31) / 32 * 4;
            return static_cast<long long>(size - offBits) >= rowBytes * height;
        }
        case kRle8: return bits == 8 && RunsCanFill(size - offBits, width * height);
        case kRle4: return bits == 4 && RunsCanFill(size - offBits, width * height);
        default: return false;
    }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Output& out) {
    if (!HeaderIsSound(data, size) || size > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream) return false;
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
    if (!loaded) return false;
    // Converted a row at a time into the output: a blit without blending ignores any
    // alpha, as a BMP viewer does.
    bool ok = out.Start(loaded->w, loaded->h) && SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0;
    SDL_Surface* row = ok ? SDL_CreateRGBSurfaceWithFormatFrom(out.Row(), loaded->w, 1, 24, loaded->w * 3,
                                                               SDL_PIXELFORMAT_BGR24)
                          : nullptr;
    ok = row != nullptr;
    for (int y = 0; ok && y < loaded->h; y++) {
        SDL_Rect source = {0, y, loaded->w, 1};
        ok = SDL_BlitSurface(loaded, &source, row, nullptr) == 0;
        ok = ok && out.Put(y);
    }
    if (row) SDL_FreeSurface(row);
    SDL_FreeSurface(loaded);
    return ok;
}

}  // namespace imgdecmp
