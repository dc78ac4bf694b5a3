#include "pictures/Orientation.h"

#include <cstddef>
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

const int kBytes = 3;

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
        // Stored rows stay rows: copied whole, or pixel by pixel when mirrored.
        for (int k = 0; k < count; k++) {
            const BYTE* in = rows + k * rowBytes;
            BYTE* out = first + k * yStep;
            if (xStep == kBytes) {
                std::memcpy(out, in, rowBytes);
                continue;
            }
            for (int x = 0; x < columns; x++, in += kBytes, out += xStep) std::memcpy(out, in, kBytes);
        }
        return;
    }
    // Stored columns become rows: each column of the band is one run of a target row,
    // and the band's lines stay in cache while its columns are read one after another.
    for (int x = 0; x < columns; x++) {
        const BYTE* in = rows + static_cast<size_t>(x) * kBytes;
        BYTE* out = first + x * xStep;
        for (int k = 0; k < count; k++, in += rowBytes, out += yStep) std::memcpy(out, in, kBytes);
    }
}
