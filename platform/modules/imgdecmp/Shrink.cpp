// SPDX-License-Identifier: MIT
// Area-averaging shrink: every target pixel is the mean of the source area it
// covers, so fine detail turns into its average colour instead of aliasing.
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace imgdecmp {
namespace {

struct Span {
    int first;   // first source index
    int count;   // source indexes covered
    int weight;  // offset of their weights
};

// Coverage of target cell i, [i * n / m, (i + 1) * n / m), over source cells.
void BuildSpans(int n, int m, std::vector<Span>& spans, std::vector<float>& weights) {
    spans.resize(m);
    const double scale = static_cast<double>(n) / m;
    for (int i = 0; i < m; i++) {
        double start = i * scale, end = (i + 1) * scale;
        int first = static_cast<int>(start);
        int last = static_cast<int>(std::ceil(end)) - 1;
        if (last >= n) last = n - 1;
        if (last < first) last = first;
        spans[i] = {first, last - first + 1, static_cast<int>(weights.size())};
        for (int j = first; j <= last; j++) {
            double lo = j > start ? j : start, hi = j + 1 < end ? j + 1 : end;
            weights.push_back(static_cast<float>((hi > lo ? hi - lo : 0.0) / scale));
        }
    }
}

}  // namespace

bool Shrink(const PictureView& source, int width, int height, Picture& out) {
    if (width <= 0 || height <= 0 || width > source.width || height > source.height) return false;
    if (!Allocate(out, width, height)) return false;
    std::vector<Span> columns, rows;
    std::vector<float> columnWeights, rowWeights;
    BuildSpans(source.width, width, columns, columnWeights);
    BuildSpans(source.height, height, rows, rowWeights);

    std::vector<float> line(static_cast<size_t>(width) * 3), sum(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Span& r = rows[y];
        for (int k = 0; k < r.count; k++) {
            const uint8_t* in = source.pixels + source.stride * (r.first + k);
            for (int x = 0; x < width; x++) {
                const Span& c = columns[x];
                const uint8_t* p = in + static_cast<size_t>(c.first) * 3;
                const float* w = &columnWeights[c.weight];
                float b = 0, g = 0, red = 0;
                for (int i = 0; i < c.count; i++, p += 3) {
                    b += w[i] * p[0];
                    g += w[i] * p[1];
                    red += w[i] * p[2];
                }
                line[x * 3] = b;
                line[x * 3 + 1] = g;
                line[x * 3 + 2] = red;
            }
            const float wy = rowWeights[r.weight + k];
            for (size_t i = 0; i < sum.size(); i++) sum[i] += wy * line[i];
        }
        uint8_t* target = &out.pixels[static_cast<size_t>(y) * width * 3];
        for (size_t i = 0; i < sum.size(); i++) {
            float v = sum[i] + 0.5f;
            target[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return true;
}

}  // namespace imgdecmp
