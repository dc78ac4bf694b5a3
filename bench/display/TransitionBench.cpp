// SPDX-License-Identifier: MIT
// Transition effects on a real display at the display's size: the work of every frame
// (its copies plus presenting them) must fit in the frame's delay. The process's backend
// is wrapped so that each Sleep of an effect marks the end of a frame.
#include "pictures/Transitions.h"
#include "bench/display/FrameTimer.h"
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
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

bool AddPause(void* context, const TransitionStep& step) {
    if (step.kind == TransitionStep::Pause) *static_cast<int*>(context) += step.delay;
    return true;
}

// An effect's whole run at the display's size against the sum of its pauses: the copies
// and presents must fit inside the pauses, not add to them. The yardstick "sleeps_ms" is
// the same pauses slept alone, in the same process, so the platform's own sleeping
// overshoot is shown apart from the effect's work.
void BM_TransitionRun(benchmark::State& state) {
    bench::FrameTimer* timer = bench::DisplayBackend();
    if (!timer) {
        state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
        return;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    static Picture* picture = new Picture(width, height);  // one for the whole sweep
    HDC screen = GetDC(nullptr);
    int effect = static_cast<int>(state.range(0));
    int pauses = 0;
    PlanTransition(width, height, effect, AddPause, &pauses);
    std::vector<double> runs, sleeps;  // one per iteration; the script runs rounds
    for (auto _ : state) {
        BitBlt(screen, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);  // the old picture
        Sleep(0);
        auto start = bench::Clock::now();
        PlayTransition(screen, picture->dc, width, height, effect);
        runs.push_back(std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count());
        start = bench::Clock::now();
        PlanTransition(width, height, effect, [](void*, const TransitionStep& step) {
            if (step.kind == TransitionStep::Pause) Sleep(static_cast<DWORD>(step.delay));
            return true;
        }, nullptr);
        sleeps.push_back(std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count());
    }
    ReleaseDC(nullptr, screen);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["effect"] = effect;
    state.counters["pauses_ms"] = pauses;
    state.counters["run_ms"] = median(runs);
    state.counters["sleeps_ms"] = median(sleeps);
    state.counters["ratio"] = pauses ? median(runs) / pauses : 0;
}

}  // namespace

BENCHMARK(BM_TransitionRun)->DenseRange(0, 44)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TransitionFrames)->Arg(1)->Arg(33)->Arg(39)->Arg(44)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
