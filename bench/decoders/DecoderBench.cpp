// SPDX-License-Identifier: MIT
// Time and peak memory of loading photos and hostile files, one load per process so
// that each peak is the load's own.
//
//   bench_decoders --write FOLDER        writes the files compare.sh measures
//   bench_decoders --profile FILE        writes a Display P3 colour profile
//   bench_decoders --load FILE W H [N]   loads FILE N times (default 1) for a W x H target and
//                                        prints the median milliseconds, the growth of the
//                                        peak in kB by the first load and the picture's size
#include "pictures/cImage.h"

#include "tests/pictures/ColourProfiles.h"
#include "tests/pictures/ImageFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

using fixtures::Bytes;

namespace {

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Smooth bands with grain, so that a shrink has detail to average.
int PhotoIndex(int x, int y) { return ((x / 3 + y / 5) * 7 + (x * y) % 13) & 255; }

std::vector<uint32_t> PhotoPalette() {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; i++) palette.push_back(i << 16 | (255 - i) << 8 | (i * 3 & 255));
    return palette;
}

int WriteFiles(const std::string& folder) {
    const std::vector<uint32_t> palette = PhotoPalette();
    struct File {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"rle.bmp", fixtures::RleBmpBomb()},
        {"screen.gif", fixtures::GifScreenBomb()},
        {"huge.jpg", fixtures::JpegSizeBomb()},
        {"scans.jpg", fixtures::ManyScanJpeg(8000, 8000, 1000)},
        {"photo.jpg", fixtures::MakeJpeg(4000, 3000, [&](int x, int y) { return palette[PhotoIndex(x, y)]; },
                                         fixtures::JpegKind::Colour, 90)},
        {"photo.bmp", fixtures::MakeBmp(2400, 1800, fixtures::BmpForm{24}, palette, PhotoIndex)},
        {"photo.gif", fixtures::MakeGif(2400, 1800, palette, PhotoIndex, false)},
    };
    for (const File& file : files) {
        if (!fixtures::WriteFile(folder + "/" + file.name, file.bytes)) return 1;
        std::printf("%-11s %9zu bytes\n", file.name, file.bytes.size());
    }
    return 0;
}

// A Display P3 profile, for the cost of a conversion.
int WriteProfile(const char* path) {
    const Bytes profile = fixtures::DisplayP3Profile();
    return !profile.empty() && fixtures::WriteFile(path, profile) ? 0 : 1;
}

int Load(const char* path, int width, int height, int times) {
    ReleaseDC(nullptr, GetDC(nullptr));  // the screen exists before the baseline
    const long before = PeakKb();
    std::vector<double> ms;
    long grown = 0;
    int shownWidth = 0, shownHeight = 0;
    cImage image;
    for (int i = 0; i < times; i++) {
        auto start = std::chrono::steady_clock::now();
        image.Load(path, width, height);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The first load's peak: later ones show the allocator's keeping more than the load's needs.
        if (i == 0) grown = PeakKb() - before;
        if (image.Bitmap) shownWidth = image.GetWidth(), shownHeight = image.GetHeight();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%.2f %ld %dx%d\n", ms[ms.size() / 2], grown, shownWidth, shownHeight);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return WriteFiles(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--profile") == 0) return WriteProfile(argv[2]);
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--load") == 0)
        return Load(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? std::max(1, std::atoi(argv[5])) : 1);
    std::fprintf(stderr, "usage: bench_decoders --write FOLDER | --profile FILE | --load FILE W H [N]\n");
    return 2;
}
