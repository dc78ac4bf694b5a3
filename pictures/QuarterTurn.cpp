#include "pictures/QuarterTurn.h"

#include <cstring>

namespace {

// Square tiles keep both the rows read and the rows written in cache.
const int kTile = 32;

template <int Bytes>
void TurnTiled(const BYTE* source, BYTE* target, int width, int height) {
    for (int r0 = 0; r0 < height; r0 += kTile) {
        int r1 = r0 + kTile < height ? r0 + kTile : height;
        for (int x0 = 0; x0 < width; x0 += kTile) {
            int x1 = x0 + kTile < width ? x0 + kTile : width;
            for (int x = x0; x < x1; x++) {
                BYTE* out = target + (static_cast<size_t>(x) * height + height - 1 - r0) * Bytes;
                const BYTE* in = source + (static_cast<size_t>(r0) * width + x) * Bytes;
                for (int r = r0; r < r1; r++, out -= Bytes, in += static_cast<size_t>(width) * Bytes)
                    std::memcpy(out, in, Bytes);
            }
        }
    }
}

}  // namespace

void QuarterTurn(const BYTE* source, BYTE* target, int width, int height, int bytesPerPixel) {
    if (bytesPerPixel == 4)
        TurnTiled<4>(source, target, width, height);
    else
        TurnTiled<3>(source, target, width, height);
}
