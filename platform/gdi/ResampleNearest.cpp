// SPDX-License-Identifier: MIT
#include "gdi/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The source index whose pixel covers the centre of each output of [from, to).
std::vector<int> Nearest(int length, double start, double size, int destSize, int from, int to) {
    // One index per output of the window, each pointing into the source axis.
    std::vector<int> index(static_cast<size_t>(to - from));
    const double step = size / destSize;
    for (int i = from; i < to; i++) {
        // The centre of output i lies at start + (i + 0.5) * step in source units. Shrinking 100
        // pixels to 50 gives step 2, so outputs 0 and 1 take source pixels 1 and 3. Enlarging 10
        // pixels to 40 gives step 0.25, so outputs 0 to 3 take pixel 0 and output 4 takes pixel 1.
        double at = std::floor(start + (i + 0.5) * step);
        // Clamping gives the edge pixel to any output whose centre falls outside the source.
        index[static_cast<size_t>(i - from)] = static_cast<int>(std::clamp(at, 0.0, double(length - 1)));
    }
    return index;
}

}  // namespace

bool ResampleNearest(const PixelSource& source, const ResampleJob& job) {
    // An empty window, an empty source or a missing output is refused before any index is
    // computed.
    if (job.x1 <= job.x0 || job.y1 <= job.y0 || source.width <= 0 || source.height <= 0 || !job.out) return false;
    const std::vector<int> columns = Nearest(source.width, job.sx, job.sw, job.destWidth, job.x0, job.x1);
    const std::vector<int> rows = Nearest(source.height, job.sy, job.sh, job.destHeight, job.y0, job.y1);
    const int bytes = source.bytesPixel;
    for (size_t j = 0; j < rows.size(); j++) {
        const uint8_t* in = source.top + rows[j] * source.stride;
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(job.out) + j * job.outStride);
        if (j > 0 && rows[j] == rows[j - 1]) {
            // An enlarged row repeats the one above.
            std::memcpy(out, reinterpret_cast<uint8_t*>(out) - job.outStride, columns.size() * 4);
            continue;
        }
        for (size_t i = 0; i < columns.size(); i++) {
            const uint8_t* p = in + columns[i] * bytes;
            // Only the first three bytes of a pixel are read, so 3- and 4-byte sources pack alike
            // into B,G,R in the low bytes with the top byte zero.
            out[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
    }
    return true;
}

}  // namespace platform
