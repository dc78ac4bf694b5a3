// SPDX-License-Identifier: MIT
// Writes the benchmark's photos: the generated photo-like picture as a q90 JPEG of a
// given size; variant 1 is the mirror image, a second photo of the same size.
//
// usage: startup-photo FILE WIDTH HEIGHT [VARIANT]
#include "bench/gdi/Photo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT [VARIANT]\n", argv[0]);
        return 2;
    }
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) return 2;
    std::vector<uint8_t> bgr = gdi_bench::MakePhoto(width, height);
    if (argc > 4 && std::atoi(argv[4]) == 1) {
        for (int y = 0; y < height; ++y) {
            uint8_t* row = &bgr[static_cast<size_t>(y) * width * 3];
            for (int l = 0, r = width - 1; l < r; ++l, --r) std::swap_ranges(row + l * 3, row + l * 3 + 3, row + r * 3);
        }
    }
    std::vector<uint8_t> jpeg = gdi_bench::EncodeJpeg(bgr, width, height, 90);
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), f) == jpeg.size();
    return std::fclose(f) == 0 && written ? 0 : 1;
}
