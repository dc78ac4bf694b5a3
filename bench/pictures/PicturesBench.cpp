// SPDX-License-Identifier: MIT
// Loading, rendering, preparing ahead and turning a 12-megapixel photo.
//
//   bench_pictures --sample FILE   writes the generated 4000 x 3000 q90 photo
//   bench_pictures --peak FILE W H prints the memory a Load + Render of FILE adds
//   bench_pictures [benchmark flags]  runs the benchmarks (PICTURES_SAMPLE names the photo)
// compare.sh runs all three and sets the figures against djpeg.
#include "pictures/DibHeader.h"
#include "pictures/PreparedPhoto.h"
#include "pictures/Orientation.h"
#include "pictures/QuarterTurn.h"
#include "pictures/cImage.h"
#include "tests/pictures/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

const int kWidth = 4000, kHeight = 3000;

// Smooth gradients, hard edges and fine texture, like a photo of a scene.
void PhotoRow(int y, std::vector<JSAMPLE>& row) {
    uint32_t noise = 2166136261u ^ static_cast<uint32_t>(y);
    for (int x = 0; x < kWidth; x++) {
        noise = noise * 1664525u + 1013904223u;
        int grain = static_cast<int>(noise >> 28) - 8;
        double sky = y < kHeight * 0.45 ? 1.0 : 0.0;
        double hill = std::sin(x * 0.003) * 180 + kHeight * 0.55;
        bool ground = y > hill;
        int r = static_cast<int>(ground ? 60 + 40 * std::sin(x * 0.05) : 90 + 100 * sky + y * 0.02);
        int g = static_cast<int>(ground ? 110 + 30 * std::cos(y * 0.04) : 140 + 60 * sky);
        int b = static_cast<int>(ground ? 40 + (x / 97 % 2) * 30 : 200 + 40 * sky - y * 0.01);
        JSAMPLE* p = &row[x * 3];
        p[0] = static_cast<JSAMPLE>(std::clamp(r + grain, 0, 255));
        p[1] = static_cast<JSAMPLE>(std::clamp(g + grain, 0, 255));
        p[2] = static_cast<JSAMPLE>(std::clamp(b + grain, 0, 255));
    }
}

bool WriteSample(const char* path) {
    std::vector<JSAMPLE> row(kWidth * 3);
    int rowY = -1;
    return fixtures::WriteFile(path, fixtures::MakeJpeg(kWidth, kHeight, [&](int x, int y) {
        if (y != rowY) PhotoRow(rowY = y, row);
        const JSAMPLE* p = &row[x * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }, fixtures::JpegKind::Colour, 90));
}

std::string Sample() {
    const char* path = std::getenv("PICTURES_SAMPLE");
    return path ? path : "/tmp/glimmerdeck-bench-12mp.jpg";
}

void BM_Load(benchmark::State& state) {
    std::string path = Sample();
    cImage image;
    for (auto _ : state) {
        if (!image.Load(path.c_str(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1))))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_Load)->Args({1920, 1080})->Args({640, 480})->Args({240, 320})->Unit(benchmark::kMillisecond);

void BM_LoadAndRender(benchmark::State& state) {
    std::string path = Sample();
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    cImage image;
    for (auto _ : state) {
        image.Load(path.c_str(), width, height);
        if (!image.Render(nullptr, width, height)) state.SkipWithError("render failed");
    }
}
// The sample with an EXIF block recording orientation, written once beside it.
std::string OrientedSample(int orientation) {
    std::string path = Sample() + "-" + std::to_string(orientation) + ".jpg";
    if (FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        return path;
    }
    std::ifstream in(Sample(), std::ios::binary);
    std::vector<char> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (jpeg.size() < 2) return path;
    // APP1: "Exif", a big-endian TIFF header, one directory with one SHORT entry.
    const char segment[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                            1, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<char>(orientation), 0, 0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, segment, segment + sizeof(segment));
    std::ofstream(path, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
    return path;
}

// The 12 MP photo decoded at full size (for 1920 x 1080) as stored and as each
// orientation turns or mirrors it; the difference is what orienting costs.
void BM_LoadOriented(benchmark::State& state) {
    int orientation = static_cast<int>(state.range(0));
    std::string path = orientation == 1 ? Sample() : OrientedSample(orientation);
    cImage image;
    for (auto _ : state) {
        if (!image.Load(path.c_str(), 1920, 1080)) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadOriented)->Arg(1)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

// Placing the rows of a 12 MP picture alone, in bands of 128 rows as the decoder hands them.
void BM_PlaceRows(benchmark::State& state) {
    int orientation = static_cast<int>(state.range(0));
    const int band = 128;
    std::vector<BYTE> rows(size_t{kWidth} * band * 3 + kRowsSlack, 0x5A), target(size_t{kWidth} * kHeight * 3);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += band)
            PlaceRows(orientation, rows.data(), kWidth, std::min(band, kHeight - y), y, kWidth, kHeight, target.data());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(target.size()));
}
BENCHMARK(BM_PlaceRows)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LoadAndRender)->Args({1920, 1080})->Args({640, 480})->Args({240, 320})->Unit(benchmark::kMillisecond);

// The decode ahead's work for one neighbour: the photo fitted to the screen in plain memory.
void BM_Prepare(benchmark::State& state) {
    std::string path = Sample();
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        PreparedPhoto prepared;
        if (!PreparePhoto(path.c_str(), width, height, false, nullptr, prepared)) state.SkipWithError("prepare failed");
    }
}
BENCHMARK(BM_Prepare)->Args({1920, 1080})->Args({640, 480})->Unit(benchmark::kMillisecond);

HBITMAP MakePicture(int width, int height) {
    BITMAPINFO header = DibHeader(width, height, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits) std::memset(bits, 0x5A, static_cast<size_t>(width) * height * 3);
    return bitmap;
}

// The whole turn as Render does it: new DIBs, the cut copy, the pixel turn.
void BM_Rotate(benchmark::State& state) {
    cImage image;
    image.Bitmap = MakePicture(kWidth, kHeight);
    for (auto _ : state) image.Rotate();
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);

// The pixel turn alone (one band of the whole picture), and memcpy of the same bytes for scale.
void BM_TurnRows(benchmark::State& state) {
    std::vector<BYTE> source(size_t{kWidth} * kHeight * 3, 0x5A), target(source.size());
    for (auto _ : state) {
        TurnRows(source.data(), kWidth, kHeight, 0, target.data(), kHeight, 3);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_TurnRows)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    std::vector<BYTE> source(size_t{kWidth} * kHeight * 3, 0x5A), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Resident memory in kB from /proc: the current size or the peak ("VmHWM").
long MemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

int Peak(const char* path, int width, int height) {
    GetDC(nullptr);  // the screen exists before the baseline is taken
    long before = MemoryKb("VmRSS");
    {
        cImage image;
        if (!image.Load(path, width, height) || !image.Render(nullptr, width, height)) return 1;
    }
    std::printf("peak %ld kB above a start of %ld kB (peak resident %ld kB)\n", MemoryKb("VmHWM") - before, before,
                MemoryKb("VmHWM"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--sample") == 0) return WriteSample(argv[2]) ? 0 : 1;
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) return Peak(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
