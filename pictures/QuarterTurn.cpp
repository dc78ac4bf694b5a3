// SPDX-License-Identifier: MIT
#include "pictures/QuarterTurn.h"

#include <cstddef>
#include <cstring>

namespace {

// Columns taken together, so that the source lines they share stay in cache while
// each target row is written in one run.
const int kColumns = 16;

template <int Bytes>
void Turn(const BYTE* rows, int width, int count, int firstY, BYTE* target, int targetWidth, bool clockwise) {
    const size_t rowBytes = static_cast<size_t>(width) * Bytes;
    // Counter-clockwise, picture row y fills target column y upwards from memory row x;
    // clockwise, it fills column targetWidth - 1 - y from memory row width - 1 - x.
    const ptrdiff_t step = clockwise ? -Bytes : Bytes;
    for (int x0 = 0; x0 < width; x0 += kColumns) {
        int x1 = x0 + kColumns < width ? x0 + kColumns : width;
        for (int x = x0; x < x1; x++) {
            size_t row = clockwise ? static_cast<size_t>(width - 1 - x) : static_cast<size_t>(x);
            size_t column = clockwise ? static_cast<size_t>(targetWidth - 1 - firstY) : static_cast<size_t>(firstY);
            BYTE* out = target + (row * targetWidth + column) * Bytes;
            const BYTE* in = rows + static_cast<size_t>(x) * Bytes;
            for (int k = 0; k < count; k++, out += step, in += rowBytes) std::memcpy(out, in, Bytes);
        }
    }
}

}  // namespace

void TurnRows(const BYTE* rows, int width, int count, int firstY, BYTE* target, int targetWidth, int bytesPerPixel,
              bool clockwise) {
    if (bytesPerPixel == 4)
        Turn<4>(rows, width, count, firstY, target, targetWidth, clockwise);
    else
        Turn<3>(rows, width, count, firstY, target, targetWidth, clockwise);
}
