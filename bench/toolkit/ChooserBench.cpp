// SPDX-License-Identifier: MIT
// The chooser on a big folder: filling the list and its first paint, against the folder
// scan alone as the yardstick; and one frame of the list's scroll animation. Runs on the
// headless backend at 1920x1080 unless GLIMMERDECK_SCREEN says otherwise.
#include "foundation/PhotoNames.h"
#include "foundation/ScanFolder.h"
#include "toolkit/cwCommonDialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A folder of count photos, made once per run in the temporary folder, removed at exit.
class PhotoFolder {
public:
    explicit PhotoFolder(int count) {
        path_ = std::filesystem::temp_directory_path() / ("glimmerdeck-bench-chooser-" + std::to_string(count));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        char name[32];
        for (int i = 1; i <= count; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
            if (FILE* file = std::fopen((path_ / name).c_str(), "w")) std::fclose(file);
        }
    }
    ~PhotoFolder() { std::filesystem::remove_all(path_); }
    std::string Text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const PhotoFolder& Photos(int count) {
    static std::map<int, PhotoFolder> folders;
    return folders.try_emplace(count, count).first->second;
}

// A chooser in file mode, laid out on the whole screen, browsing folder; not yet filled.
class OpenChooser {
public:
    explicit OpenChooser(const std::string& folder) {
        std::snprintf(browse_, sizeof browse_, "%s", folder.c_str());
        dialog.Open("Select photo to view");
        // As the chooser's loop starts: shown, then spread over the screen by activation.
        ShowWindow(dialog.Window.GetHandle(), SW_SHOWNORMAL);
        cwCommonDialog::DialogActivate(&dialog.Window);
        dialog.Suffixes = PhotoSuffixes();  // as the viewer asks
        dialog.BrowseFolder = browse_;
        UpdateWindow(dialog.Window.GetHandle());
    }
    ~OpenChooser() { DestroyWindow(dialog.Window.GetHandle()); }

    // Bytes of the list's off-screen rows.
    int64_t BandBytes() {
        BITMAP bitmap{};
        if (!GetObjectW(dialog.List.ListBitmap, sizeof bitmap, &bitmap)) return 0;
        return int64_t(bitmap.bmWidthBytes) * bitmap.bmHeight;
    }

    cwCommonDialog dialog;

private:
    char browse_[MAX_PATH];
};

// What one bitmap of every row would take: a 24-pixel band per row and one more, 32 bits a pixel.
double WholeListBytes(cwCoolList& list) {
    return double(list.Items.GetCount() + 1) * 24 * list.GetWidth() * 4;
}

void BM_ScanFolderYardstick(benchmark::State& state) {
    std::string folder = Photos(int(state.range(0))).Text();
    for (auto _ : state) benchmark::DoNotOptimize(ScanFolder(folder.c_str(), ".JPG", false, false).Head);
}

void BM_FillListAndFirstPaint(benchmark::State& state) {
    std::string folder = Photos(int(state.range(0))).Text();
    int64_t peakBand = 0;
    double wholeList = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OpenChooser chooser(folder);
            state.ResumeTiming();
            chooser.dialog.FillList();
            UpdateWindow(chooser.dialog.Window.GetHandle());
            state.PauseTiming();
            if (chooser.dialog.List.Items.GetCount() != state.range(0) + 1) state.SkipWithError("rows missing");
            peakBand = std::max(peakBand, chooser.BandBytes());
            wholeList = WholeListBytes(chooser.dialog.List);
        }
        state.ResumeTiming();
    }
    state.counters["band_MB"] = double(peakBand) / 1e6;
    state.counters["whole_list_MB"] = wholeList / 1e6;
}

// One frame of a two-page scroll (the longest drag) over a long list, alternately down
// and up: the paint's time divided by its frames, each frame a copy of the list's height
// from the band and the present that follows it. The band for the move is drawn first
// and timed on its own: it is the extra work of a paint's first frame.
void BM_ScrollFrame(benchmark::State& state) {
    OpenChooser chooser(Photos(1000).Text());
    cwCoolList& list = chooser.dialog.List;
    chooser.dialog.FillList();
    UpdateWindow(list.GetHandle());
    int page = list.GetHeight() / 24;
    int direction = 1;
    int64_t peakBand = 0;
    double renderSeconds = 0;
    for (auto _ : state) {
        list.ScrollBy(2 * page * direction);
        int frames = 6 * std::abs(list.PendingMove) + 1;
        Clock::time_point start = Clock::now();
        list.RenderList();
        Clock::time_point rendered = Clock::now();
        UpdateWindow(list.GetHandle());
        std::chrono::duration<double> painting = Clock::now() - rendered;
        state.SetIterationTime(painting.count() / frames);
        renderSeconds += std::chrono::duration<double>(rendered - start).count();
        peakBand = std::max(peakBand, chooser.BandBytes());
        direction = list.Top == 0 ? 1 : list.Top + page >= list.Items.GetCount() ? -1 : direction;
    }
    state.counters["band_MB"] = double(peakBand) / 1e6;
    state.counters["band_render_ms"] = renderSeconds * 1e3 / double(state.iterations());
    state.counters["list_height"] = list.GetHeight();
}

}  // namespace

// Medians of a few rounds; --benchmark_enable_random_interleaving=true interleaves them.
BENCHMARK(BM_ScanFolderYardstick)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FillListAndFirstPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv) {
    setenv("GLIMMERDECK_BACKEND", "headless", 0);
    setenv("GLIMMERDECK_SCREEN", "1920x1080", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
