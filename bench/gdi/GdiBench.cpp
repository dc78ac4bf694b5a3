// SPDX-License-Identifier: MIT
// Drawing speed: full-screen BitBlt against memcpy, the default stretch of a camera photo
// to screen size against a full-size JPEG decode of the same photo, and a line of text.
// `bench_gdi --write-stretch DIR` writes the photo and its stretched copy as PPM files
// for compare.sh, which measures the stretch's quality against ImageMagick.
#include "Photo.h"

#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace gdi_bench;

namespace {

// Both sizes are 4:3, so the stretch scales by the same factor (4000/1920 ≈ 2.08) in each
// direction; the fit is screen-wide but 360 rows taller than the 1080-row screen.
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;  // 12 MP
constexpr int kFitWidth = 1920, kFitHeight = 1440;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Owns the bitmap it is given. The destructor selects the previous object back before deleting the
// DC and the bitmap, because GDI will not delete a bitmap that is still selected into a DC.
struct MemoryDC {
    HDC dc;
    HGDIOBJ previous;
    HBITMAP bitmap;
    explicit MemoryDC(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), previous(SelectObject(dc, b)), bitmap(b) {}
    ~MemoryDC() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// A positive height makes a bottom-up DIB and a negative one a top-down DIB, hence std::abs below.
// The memset writes every byte, so the pages are touched rather than left untouched. Rows round up
// to 4 bytes: 1001 pixels at 24 bits give 3003 bytes, padded to 3004.
HBITMAP Dib(int width, int height, int bits) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (pixels) std::memset(pixels, 0x5A, static_cast<size_t>((width * bits / 8 + 3) & ~3) * std::abs(height));
    return b;
}

// The yardstick for BitBlt: one plain copy of 1920 × 1080 × 4 = 8,294,400 bytes. DoNotOptimize
// keeps the copy from being removed.
void BM_Memcpy1080p(benchmark::State& state) {
    std::vector<uint32_t> a(kScreenWidth * kScreenHeight, 0x5A5A5A), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMillisecond);

// A bits value of 0 means a source in the device's own format; any other value means a DIB of that
// depth. The destination is always device-format, so the 24-bit case pays for a conversion.
void BitBltFrom(benchmark::State& state, int bits) {
    MemoryDC from(bits == 0 ? CreateCompatibleBitmap(nullptr, kScreenWidth, kScreenHeight)
                            : Dib(kScreenWidth, kScreenHeight, bits));
    MemoryDC to(CreateCompatibleBitmap(nullptr, kScreenWidth, kScreenHeight));
    for (auto _ : state) BitBlt(to.dc, 0, 0, kScreenWidth, kScreenHeight, from.dc, 0, 0, SRCCOPY);
}
void BM_BitBlt1080p_32to32(benchmark::State& state) { BitBltFrom(state, 0); }
void BM_BitBlt1080p_24to32(benchmark::State& state) { BitBltFrom(state, 24); }
BENCHMARK(BM_BitBlt1080p_32to32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBlt1080p_24to32)->Unit(benchmark::kMillisecond);

// The picture's turn first copies the decoder's 24-bit DIB into another 24-bit DIB.
void BM_BitBltPhoto_24to24(benchmark::State& state) {
    MemoryDC from(Dib(kPhotoWidth, kPhotoHeight, 24));
    MemoryDC to(Dib(kPhotoWidth, kPhotoHeight, 24));
    // Each copy moves 4000 × 3000 × 3 = 36,000,000 bytes with no format change.
    for (auto _ : state) BitBlt(to.dc, 0, 0, kPhotoWidth, kPhotoHeight, from.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBltPhoto_24to24)->Unit(benchmark::kMillisecond);

// The photo is built once, on first use, and shared by the stretch, the decode and WriteStretch.
const std::vector<uint8_t>& Photo() {
    static std::vector<uint8_t> photo = MakePhoto(kPhotoWidth, kPhotoHeight);
    return photo;
}

void BM_StretchPhotoToScreen(benchmark::State& state) {
    MemoryDC photo(PhotoDib(Photo(), kPhotoWidth, kPhotoHeight));
    MemoryDC fit(CreateCompatibleBitmap(nullptr, kFitWidth, kFitHeight));
    // No stretch mode is set, so StretchBlt runs in the DC's default mode.
    for (auto _ : state)
        StretchBlt(fit.dc, 0, 0, kFitWidth, kFitHeight, photo.dc, 0, 0, kPhotoWidth, kPhotoHeight, SRCCOPY);
}
BENCHMARK(BM_StretchPhotoToScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// A decoder's bitmap for each photo of a folder: made, written in full, released.
void BM_NewPhotoDib(benchmark::State& state) {
    for (auto _ : state) {
        // Dib fills all 36 MB, so each iteration includes the cost of touching every page.
        HBITMAP b = Dib(kPhotoWidth, kPhotoHeight, 24);
        DeleteObject(b);
    }
}
BENCHMARK(BM_NewPhotoDib)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeFullSize(benchmark::State& state) {
    // The encode stays outside the timed loop. The rgb buffer is reused, so after the first decode
    // resize does not reallocate.
    std::vector<uint8_t> jpeg = EncodeJpeg(Photo(), kPhotoWidth, kPhotoHeight, 90);
    std::vector<uint8_t> rgb;
    for (auto _ : state) DecodeJpeg(jpeg, rgb);
}
BENCHMARK(BM_JpegDecodeFullSize)->Unit(benchmark::kMillisecond);

void BM_DrawText40Characters(benchmark::State& state) {
    MemoryDC line(CreateCompatibleBitmap(nullptr, 400, 24));
    SetBkMode(line.dc, TRANSPARENT);
    std::u16string text = u"IMG_20240817_183412_HDR_panorama_01.JPG!";
    for (auto _ : state) {
        RECT r = {1, 0, 396, 24};
        // A length of -1 makes DrawTextW measure the null-terminated string. TRANSPARENT mode
        // leaves the background unpainted, so only the glyphs are drawn.
        DrawTextW(line.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
    }
}
BENCHMARK(BM_DrawText40Characters)->Unit(benchmark::kMicrosecond);

int WriteStretch(const std::string& folder) {
    MemoryDC photo(PhotoDib(Photo(), kPhotoWidth, kPhotoHeight));
    // A negative height gives a top-down DIB, so bmBits starts at the top row, matching WritePpm's
    // top-first output.
    MemoryDC fit(Dib(kFitWidth, -kFitHeight, 32));
    if (!StretchBlt(fit.dc, 0, 0, kFitWidth, kFitHeight, photo.dc, 0, 0, kPhotoWidth, kPhotoHeight, SRCCOPY)) return 1;
    BITMAP bm;
    // For a DIB section, GetObjectW fills in bmBits and the padded row length bmWidthBytes that
    // WritePpm needs.
    GetObjectW(fit.bitmap, sizeof bm, &bm);
    bool ok = WritePpm((folder + "/photo.ppm").c_str(), Photo().data(), kPhotoWidth, kPhotoHeight, kPhotoWidth * 3, 3) &&
              WritePpm((folder + "/stretched.ppm").c_str(), static_cast<uint8_t*>(bm.bmBits), kFitWidth, kFitHeight,
                       bm.bmWidthBytes, 4);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // This option is handled before benchmark::Initialize, so the benchmark library never parses
    // it.
    if (argc == 3 && std::strcmp(argv[1], "--write-stretch") == 0) return WriteStretch(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
