// SPDX-License-Identifier: MIT
// Transition effects on a real display at the display's size: the work of every frame
// (its copies plus presenting them) must fit in the frame's delay. The process's backend
// is wrapped so that each Sleep of an effect marks the end of a frame.
#include "pictures/Transitions.h"
#include "bench/display/FrameTimer.h"
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

// A screen-sized picture in a memory DC: colour ramps, so every copy moves real pixels.
struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width = 0;
    int height = 0;

    Picture(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        if (!bitmap || !dc) return;
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | 0x40;
        previous = SelectObject(dc, bitmap);
    }
    ~Picture() {
        if (dc) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
};

void BM_TransitionFrames(benchmark::State& state) {
    bench::FrameTimer* timer = bench::DisplayBackend();
    if (!timer) {
        state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
        return;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    Picture picture(width, height);
    HDC screen = GetDC(nullptr);
    int effect = static_cast<int>(state.range(0));
    // One plain copy first: the allocator's first fresh screen-sized blocks cost tens of
    // milliseconds of page faults once per process, not once per effect.
    PlayTransition(screen, picture.dc, width, height, 0);
    PlayTransition(screen, picture.dc, width, height, 0);
    double worst = 0, first = 0, mean = 0;
    int frames = 0;
    for (auto _ : state) {
        BitBlt(screen, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);  // the old picture
        Sleep(0);
        timer->Reset();
        PlayTransition(screen, picture.dc, width, height, effect);
        worst = std::max(worst, timer->worstMs_);
        first = std::max(first, timer->firstMs_);
        frames = timer->frames_;
        mean = frames ? timer->totalMs_ / frames : 0;
    }
    ReleaseDC(nullptr, screen);
    state.counters["frames"] = frames;
    state.counters["first_frame_ms"] = first;
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = mean;
    state.counters["width"] = width;
    state.counters["height"] = height;
}

}  // namespace

BENCHMARK(BM_TransitionFrames)->Arg(1)->Arg(33)->Arg(44)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
