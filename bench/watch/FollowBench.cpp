// SPDX-License-Identifier: MIT
// A burst of 1,000 new photos in a watched folder of 10,000, taken as one update, against
// the yardstick of listing the folder once: interleaved rounds, medians, their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows.h"
#include "viewer/Application.h"
#include "viewer/FolderWatch.h"
#include "viewer/Navigation.h"

namespace {

constexpr int kPhotos = 10000;
constexpr int kBurst = 1000;
constexpr int kRounds = 9;

namespace fs = std::filesystem;

void Touch(const fs::path& path) {
    if (FILE* file = std::fopen(path.c_str(), "w")) std::fclose(file);
}

std::string Name(const char* prefix, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%05d.JPG", prefix, number);
    return name;
}

// A changed folder is read again, not taken from the last listing; the pause lets its time
// stamps settle as the update's own pause after a burst does.
void Rest(const fs::path& folder) {
    Touch(folder / "rest.tmp");
    fs::remove(folder / "rest.tmp");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

template <typename Body>
double Seconds(Body body) {
    auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    fs::path folder = fs::temp_directory_path() / "glimmerdeck-bench-watch";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < kPhotos; ++i) Touch(folder / Name("IMG", i * 2));
    CurrentFolder = folder.c_str();
    if (!ScanPhotos(folder.c_str())) return 1;
    CurrentIndex = kPhotos / 2;

    std::vector<double> listing, burst;
    for (int round = 0; round < kRounds; ++round) {
        Rest(folder);
        listing.push_back(Seconds([&] {
            cList list;
            ListPhotos(folder.c_str(), list);
        }));
        // The burst lands between the photos already there, as a camera's next numbers do.
        for (int i = 0; i < kBurst; ++i) {
            std::string name = Name("IMG", i * 10 + 1);
            Touch(folder / name);
            NoteFolderChange(FILE_ACTION_ADDED, name.c_str());
            NoteFolderChange(FILE_ACTION_MODIFIED, name.c_str());
        }
        Rest(folder);
        bool changed = false;
        burst.push_back(Seconds([&] { changed = FollowFolder(); }));
        if (!changed || PhotoList.GetCount() != kPhotos + kBurst) {
            std::fprintf(stderr, "the burst did not reach the list (%d photos)\n", PhotoList.GetCount());
            return 1;
        }
        for (int i = 0; i < kBurst; ++i) fs::remove(folder / Name("IMG", i * 10 + 1));
        Rest(folder);
        FollowFolder();
    }
    fs::remove_all(folder);
    double list = Median(listing), update = Median(burst);
    std::printf("listing %d photos once: median %.1f ms (%d rounds)\n", kPhotos, list * 1000, kRounds);
    std::printf("one update for a burst of %d new photos: median %.1f ms\n", kBurst, update * 1000);
    std::printf("ratio update / listing: %.2f (target at most 1.20)\n", update / list);
    return 0;
}
