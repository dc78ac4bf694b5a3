// SPDX-License-Identifier: MIT
// A camera folder of 100,000 photos: scanning it with full paths and copying every entry
// by index into a second list, against the same copy walking from the head each time.
#include "foundation/ScanFolder.h"
#include "platform/kernel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kPhotos = 100000;

// Made once per run in the temporary folder, removed at exit.
class CameraFolder {
public:
    CameraFolder() {
        path_ = std::filesystem::temp_directory_path() / "glimmerdeck-bench-camera";
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        char name[32];
        for (int i = 1; i <= kPhotos; ++i) {
            std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
            if (FILE* file = std::fopen((path_ / name).c_str(), "w")) std::fclose(file);
        }
    }
    ~CameraFolder() { std::filesystem::remove_all(path_); }
    std::string Text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

const CameraFolder& Camera() {
    static CameraFolder folder;
    return folder;
}

// The entry at index found by following the links from the head, as a list without a
// remembered position does.
const cString& WalkFromHead(const cList& list, int index) {
    const cList::Cell* cell = list.Head;
    while (index-- > 0) cell = cell->Next;
    return cell->Value;
}

void ScanAndCopy(benchmark::State& state) {
    std::string folder = Camera().Text();
    for (auto _ : state) {
        cList& found = ScanFolder(folder.c_str(), ".JPG", true, false);
        cList copy;
        for (int index = 0; index < found.GetCount(); ++index) copy.Append(found.GetAt(index));
        if (copy.GetCount() != kPhotos) state.SkipWithError("wrong number of photos");
        benchmark::DoNotOptimize(copy.Tail);
    }
}

void ScanOnly(benchmark::State& state) {
    std::string folder = Camera().Text();
    for (auto _ : state) benchmark::DoNotOptimize(ScanFolder(folder.c_str(), ".JPG", true, false).GetCount());
}

// Every entry of the camera folder through the platform's enumeration; the count.
int ListCamera(const std::u16string& pattern) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    int count = 0;
    while (FindNextFileW(find, &data)) ++count;
    FindClose(find);
    return count;
}

std::u16string CameraPattern() {
    std::u16string pattern;
    for (char c : Camera().Text() + "/*") pattern += static_cast<char16_t>(c);
    return pattern;
}

// The platform's part alone: listing the folder, sorted, with each entry looked at.
void ListOnly(benchmark::State& state) {
    std::u16string pattern = CameraPattern();
    for (auto _ : state) benchmark::DoNotOptimize(ListCamera(pattern));
}

// The same, with the folder changed before each listing, so it is read and sorted afresh.
void ListChanged(benchmark::State& state) {
    std::u16string pattern = CameraPattern();
    std::string marker = Camera().Text() + "/changed";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(marker);
        if (FILE* file = std::fopen(marker.c_str(), "w")) std::fclose(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ListCamera(pattern));
    }
}

void CopyByIndex(benchmark::State& state) {
    cList& found = ScanFolder(Camera().Text().c_str(), ".JPG", true, false);
    for (auto _ : state) {
        cList copy;
        for (int index = 0; index < found.GetCount(); ++index) copy.Append(found.GetAt(index));
        benchmark::DoNotOptimize(copy.Tail);
    }
}

void CopyWalkingFromHead(benchmark::State& state) {
    cList& found = ScanFolder(Camera().Text().c_str(), ".JPG", true, false);
    for (auto _ : state) {
        cList copy;
        for (int index = 0; index < found.GetCount(); ++index) copy.Append(WalkFromHead(found, index));
        benchmark::DoNotOptimize(copy.Tail);
    }
}

BENCHMARK(ScanAndCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ScanOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ListOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ListChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CopyByIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CopyWalkingFromHead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
