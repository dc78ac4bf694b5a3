// SPDX-License-Identifier: MIT
// The settings as the viewer loads and saves them at every start and folder change, and
// hand-made documents of 20,000 and 200,000 attributes on one element. Uses only the
// document's public calls, so bench/settings/compare.sh builds it against an older tree
// too and sets the two side by side.
#include "settings/cXMLNode.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char kSettings[] = "<Config>\n <Photos Folder=\"/home/me/Photos/2024 Summer\" />\n <SlideShow TimeOut=\"5\" />\n</Config>\n";

// Made on first use in the temporary folder, removed at exit.
class BenchFolder {
public:
    BenchFolder() : path_(std::filesystem::temp_directory_path() / "glimmerdeck-bench-settings") {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string Text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

std::string Folder() {
    static const BenchFolder folder;
    return folder.Text();
}

void BM_LoadSettings(benchmark::State& state) {
    std::string path = Folder() + "/load.cfg";
    std::ofstream(path) << kSettings;
    for (auto _ : state) {
        std::unique_ptr<cXMLNode> document(cXMLNode::Load(cString(path.c_str())));
        if (!document) state.SkipWithError("no document");
        benchmark::DoNotOptimize(document.get());
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// The text of the save, made as the viewer makes it; the write includes its flush to the disk.
void BM_SaveSettings(benchmark::State& state) {
    std::string path = Folder() + "/save.cfg";
    for (auto _ : state) {
        cXMLNode config(cString("Config"));
        auto* photos = new cXMLNode(cString("Photos"));
        photos->SetAttribute(cString("Folder"), cString("/home/me/Photos/2024 Summer"));
        auto* show = new cXMLNode(cString("SlideShow"));
        show->SetAttribute(cString("TimeOut"), cString("5"));
        config.AddChild(photos);
        config.AddChild(show);
        if (!config.Save(cString(path.c_str()))) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_ParseAttributes(benchmark::State& state) {
    std::string text = "<A";
    for (int i = 0; i < state.range(0); ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += " />";
    for (auto _ : state) {
        std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
        if (!document) state.SkipWithError("no document");
    }
}
BENCHMARK(BM_ParseAttributes)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
