// SPDX-License-Identifier: MIT
#include "pictures/Orientation.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Each orientation as three steps on the stored picture: exchange the axes, then
// run the upright x and y backwards.
struct Steps {
    bool swap, mirrorX, mirrorY;
};
const Steps kSteps[9] = {
    {false, false, false},                                                                  // (none)
    {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},  // 1 to 4
    {true, false, false},  {true, true, false},  {true, true, true},  {true, false, true},   // 5 to 8
};

}  // namespace

OrientationSteps StepsOf(int orientation) {
    const Steps& steps = kSteps[orientation >= 1 && orientation <= 8 ? orientation : 1];
    return {steps.swap, steps.mirrorX, steps.mirrorY};
}

namespace {

// Pixels are moved as parts of machine words.
static_assert(std::endian::native == std::endian::little);

const int kBytes = 3;
// Pixels written together: 4 make 12 bytes, one 64-bit and one 32-bit store.
const int kBlock = 4;

// The pixel at p in the low three bytes; reads one byte past it.
inline uint32_t Pixel(const BYTE* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value & 0xFFFFFF;
}

// Four pixels in a row at out, in the order given: two stores straight from registers.
inline void Store4(BYTE* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint64_t low = a | static_cast<uint64_t>(b) << 24 | static_cast<uint64_t>(c) << 48;
    const uint32_t high = c >> 16 | d << 8;
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 4);
}

// Stored columns become target rows. first: where pixel 0 of row 0 goes; a column runs
// forward in its target row (+3 bytes a row) or, Backward, the other way; the next
// column's run starts xStep bytes on. Blocks of 4 x 4 pixels are read with four loads
// a row and written with two stores a column.
template <bool Backward>
void TurnBand(const BYTE* rows, int columns, int count, BYTE* first, ptrdiff_t xStep) {
    const size_t rowBytes = static_cast<size_t>(columns) * kBytes;
    const ptrdiff_t yStep = Backward ? -kBytes : kBytes;
    const int blockColumns = columns / kBlock * kBlock, blockRows = count / kBlock * kBlock;
    for (int x = 0; x < blockColumns; x += kBlock) {
        const BYTE* in = rows + static_cast<size_t>(x) * kBytes;
        BYTE* out = first + x * xStep;
        for (int k = 0; k < blockRows; k += kBlock, in += kBlock * rowBytes, out += kBlock * yStep) {
            for (int i = 0; i < kBlock; i++) {
                const BYTE* p = in + i * kBytes;
                uint32_t a = Pixel(p), b = Pixel(p + rowBytes), c = Pixel(p + 2 * rowBytes), d = Pixel(p + 3 * rowBytes);
                BYTE* run = out + i * xStep;
                if (Backward)
                    Store4(run - 3 * kBytes, d, c, b, a);
                else
                    Store4(run, a, b, c, d);
            }
        }
    }
    // What the blocks left: the last rows of every column, and the last columns whole.
    for (int x = 0; x < columns; x++) {
        const BYTE* in = rows + static_cast<size_t>(x) * kBytes;
        BYTE* out = first + x * xStep;
        for (int k = x < blockColumns ? blockRows : 0; k < count; k++)
            std::memcpy(out + k * yStep, in + k * rowBytes, kBytes);
    }
}

}  // namespace

bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

void PlaceRows(int orientation, const BYTE* rows, int columns, int count, int firstY, int width, int height,
               BYTE* target) {
    const Steps steps = kSteps[orientation >= 1 && orientation <= 8 ? orientation : 1];
    const ptrdiff_t targetWidth = steps.swap ? height : width;
    const ptrdiff_t targetHeight = steps.swap ? width : height;
    const ptrdiff_t targetRow = targetWidth * kBytes;

    // Stored pixel (x, y) goes to upright (u, v), which lies at memory row
    // targetHeight - 1 - v of the bottom-up target. Each of u and v follows x or y,
    // forwards or backwards, so the byte offset is origin + x * xStep + y * yStep.
    ptrdiff_t origin = (targetHeight - 1) * targetRow;
    ptrdiff_t uStep = kBytes, vStep = -targetRow;
    if (steps.mirrorX) origin += (targetWidth - 1) * uStep, uStep = -uStep;
    if (steps.mirrorY) origin += (targetHeight - 1) * vStep, vStep = -vStep;
    const ptrdiff_t xStep = steps.swap ? vStep : uStep;
    const ptrdiff_t yStep = steps.swap ? uStep : vStep;

    const size_t rowBytes = static_cast<size_t>(columns) * kBytes;
    BYTE* const first = target + origin + firstY * yStep;
    if (!steps.swap) {
        // Stored rows stay rows: copied whole, or reversed when mirrored.
        for (int k = 0; k < count; k++) {
            const BYTE* in = rows + k * rowBytes;
            BYTE* out = first + k * yStep;
            if (xStep == kBytes) {
                std::memcpy(out, in, rowBytes);
                continue;
            }
            int x = 0;
            for (; x + kBlock <= columns; x += kBlock, in += kBlock * kBytes, out -= kBlock * kBytes)
                Store4(out - 3 * kBytes, Pixel(in + 3 * kBytes), Pixel(in + 2 * kBytes), Pixel(in + kBytes), Pixel(in));
            for (; x < columns; x++, in += kBytes, out -= kBytes) std::memcpy(out, in, kBytes);
        }
        return;
    }
    if (yStep > 0)
        TurnBand<false>(rows, columns, count, first, xStep);
    else
        TurnBand<true>(rows, columns, count, first, xStep);
}
