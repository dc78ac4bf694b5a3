// SPDX-License-Identifier: MIT
// Presenting the emulated screen on a real display (run under Xvfb at 1920x1080):
// a full frame, a quarter-screen rectangle, and the CPU time spent while idle.
#include "bench/display/FrameTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>
#include <vector>

namespace {

struct Display {
    platform::Backend* backend = nullptr;
    platform::ScreenSurface screen;
    std::vector<uint32_t> pixels;
};

Display& TheDisplay() {
    static Display display = [] {
        Display d;
        d.backend = bench::DisplayBackend();
        if (d.backend && d.backend->Open(d.screen)) {
            d.pixels.assign(static_cast<size_t>(d.screen.width) * d.screen.height, 0);
            d.screen.pixels = d.pixels.data();
            d.screen.stride = d.screen.width * 4;
        }
        return d;
    }();
    return display;
}

// Changes the pixels between frames so every present carries new content.
void Paint(Display& d, uint32_t seed) {
    for (size_t i = 0; i < d.pixels.size(); i += 61) d.pixels[i] = seed * 2654435761u + static_cast<uint32_t>(i);
}

void PresentRect(benchmark::State& state, int divisor) {
    Display& d = TheDisplay();
    if (!d.backend || !d.screen.pixels) {
        state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
        return;
    }
    platform::ScreenRect rect{0, 0, d.screen.width / divisor, d.screen.height / divisor};
    uint32_t frame = 0;
    int64_t worstUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Paint(d, ++frame);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        d.backend->Present(d.screen, &rect, 1);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        worstUs = std::max<int64_t>(worstUs, us.count());
    }
    state.counters["width"] = d.screen.width;
    state.counters["height"] = d.screen.height;
    state.counters["worst_ms"] = worstUs / 1000.0;
}

void BM_PresentFullScreen(benchmark::State& state) { PresentRect(state, 1); }
void BM_PresentQuarterScreen(benchmark::State& state) { PresentRect(state, 2); }

// After the first frame the display must cost nothing while the program waits.
void BM_IdleFiveSeconds(benchmark::State& state) {
    Display& d = TheDisplay();
    if (!d.backend || !d.screen.pixels) {
        state.SkipWithError("no display (run under Xvfb with DISPLAY set)");
        return;
    }
    platform::ScreenRect all{0, 0, d.screen.width, d.screen.height};
    d.backend->Present(d.screen, &all, 1);
    // The window's first expose and configure events belong to the first frame.
    platform::InputEvent pending;
    int64_t settle = d.backend->Now() + 300;
    while (d.backend->WaitEvent(pending, settle)) {
    }
    double cpuMs = 0;
    for (auto _ : state) {
        std::clock_t before = std::clock();
        platform::InputEvent event;
        int64_t deadline = d.backend->Now() + 5000;
        while (d.backend->WaitEvent(event, deadline)) {
        }
        cpuMs = (std::clock() - before) * 1000.0 / CLOCKS_PER_SEC;
    }
    // The same wait without the display: what the machine charges any sleeping process.
    std::clock_t before = std::clock();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    state.counters["plain_sleep_cpu_ms"] = (std::clock() - before) * 1000.0 / CLOCKS_PER_SEC;
    state.counters["idle_cpu_ms"] = cpuMs;
}

}  // namespace

BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PresentQuarterScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_IdleFiveSeconds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
