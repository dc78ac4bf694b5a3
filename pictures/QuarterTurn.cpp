// SPDX-License-Identifier: MIT
#include "pictures/QuarterTurn.h"

#include <cstring>

namespace {

// Columns taken together, so that the source lines they share stay in cache while
// each target row is written in one run.
const int kColumns = 16;

template <int Bytes>
void Turn(const BYTE* rows, int width, int count, int firstY, BYTE* target, int targetWidth) {
    const size_t rowBytes = static_cast<size_t>(width) * Bytes;
    for (int x0 = 0; x0 < width; x0 += kColumns) {
        int x1 = x0 + kColumns < width ? x0 + kColumns : width;
        for (int x = x0; x < x1; x++) {
            BYTE* out = target + (static_cast<size_t>(x) * targetWidth + firstY) * Bytes;
            const BYTE* in = rows + static_cast<size_t>(x) * Bytes;
            for (int k = 0; k < count; k++, out += Bytes, in += rowBytes) std::memcpy(out, in, Bytes);
        }
    }
}

}  // namespace

void TurnRows(const BYTE* rows, int width, int count, int firstY, BYTE* target, int targetWidth, int bytesPerPixel) {
    if (bytesPerPixel == 4)
        Turn<4>(rows, width, count, firstY, target, targetWidth);
    else
        Turn<3>(rows, width, count, firstY, target, targetWidth);
}
