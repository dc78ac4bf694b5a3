// SPDX-License-Identifier: MIT
// The window system's own costs: the queue, a repaint of a dialog-like window tree, and
// routing a tap through many windows. Runs on the headless backend (1920x1080 unless
// GLIMMERDECK_SCREEN says otherwise), so only the layer's work is timed.
#include "platform/testing.h"
#include "platform/windows.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

LRESULT Quiet(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND TopLevel() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW c{};
        c.lpfnWndProc = Quiet;
        c.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1)));
        c.lpszClassName = u"BenchWindow";
        RegisterClassW(&c);
        registered = true;
    }
    return CreateWindowExW(0, u"BenchWindow", u"bench", WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

HWND Child(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, HWND parent) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

void BM_PostAndDispatch1000(benchmark::State& state) {
    HWND w = TopLevel();
    Pump();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) PostMessageW(w, WM_USER, WPARAM(i), 0);
        Pump();
    }
    DestroyWindow(w);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostAndDispatch1000);

// The chooser's shape: a label and a button in a strip at the top, a list below.
void BM_RepaintDialogTree(benchmark::State& state) {
    HWND w = TopLevel();
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    Child(u"STATIC", u"/home/user/Pictures/Holidays", 0, 0, 0, width - 50, 20, w);
    Child(u"BUTTON", u"Cancel", 0, width - 50, 0, 50, 20, w);
    Child(u"STATIC", u"", SS_NOTIFY, 0, 20, width, height - 20, w);
    Pump();
    for (auto _ : state) {
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        Pump();
    }
    DestroyWindow(w);
}
BENCHMARK(BM_RepaintDialogTree)->Unit(benchmark::kMicrosecond);

// A tap finds its window through a grid of 100 plain labels over a notifying one.
void BM_RouteTapThroughLabels(benchmark::State& state) {
    HWND w = TopLevel();
    HWND target = Child(u"STATIC", u"", SS_NOTIFY, 0, 0, 200, 200, w);
    for (int i = 0; i < 100; ++i) Child(u"STATIC", u"", 0, (i % 10) * 20, (i / 10) * 20, 20, 20, w);
    Pump();
    for (auto _ : state) {
        testing_hooks::PushPenDown(105, 105);
        testing_hooks::PushPenUp(105, 105);
        Pump();
    }
    benchmark::DoNotOptimize(target);
    DestroyWindow(w);
}
BENCHMARK(BM_RouteTapThroughLabels)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("GLIMMERDECK_BACKEND", "headless", 0);
    setenv("GLIMMERDECK_SCREEN", "1920x1080", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
