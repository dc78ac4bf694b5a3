// BMP and GIF files written byte by byte (or with giflib's encoder) for the decoder tests.
#pragma once

#include "Fixtures.h"

namespace fixtures {

// Which colour of the palette each pixel has.
using IndexFunction = std::function<int(int x, int y)>;

struct BmpForm {
    int bits;                 // 1, 4, 8, 16, 24 or 32
    enum Coding { Plain, Rle, Bitfields } coding = Plain;
    bool topDown = false;
    bool os2 = false;         // the 12-byte OS/2 1.x header with 3-byte palette entries
    int alpha = 0;            // the fourth byte of 32-bit pixels
};

Bytes MakeBmp(int width, int height, const BmpForm& form, const std::vector<uint32_t>& palette,
              const IndexFunction& index);

// transparentIndex < 0: none.
Bytes MakeGif(int width, int height, const std::vector<uint32_t>& palette, const IndexFunction& index,
              bool interlaced, int transparentIndex = -1);

void Put16(Bytes& bytes, size_t at, uint32_t value);
void Put32(Bytes& bytes, size_t at, uint32_t value);

}  // namespace fixtures
