// SPDX-License-Identifier: MIT
#include "backend/Backend.h"

#include "kernel/Clock.h"
#include "kernel/FolderWatch.h"
#include "kernel/Paths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

struct BackendEntry {
    const char* name;
    Backend* (*create)(std::string* whyNot);
};

// The first entry is the default.
const BackendEntry kBackends[] = {
    {"sdl", CreateSdlBackend},
    {"headless", CreateHeadlessBackend},
};

// The name the user started, as X11 programs name themselves in their messages.
std::string ProgramName() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "glimmerdeck" : name;
}

// A program without its display cannot do what it was started for: say why and end
// before any window or file is touched. Running on unseen would only hang or spin.
[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), why.c_str());
    std::fflush(stderr);
    std::exit(2);
}

Backend* Choose() {
    const char* wanted = std::getenv("GLIMMERDECK_BACKEND");
    if (!wanted || !*wanted) wanted = kBackends[0].name;
    for (const BackendEntry& entry : kBackends) {
        if (std::strcmp(entry.name, wanted) != 0) continue;
        std::string whyNot;
        if (Backend* backend = entry.create(&whyNot)) return backend;
        Refuse("cannot open a display " + whyNot);
    }
    Refuse(std::string("unknown GLIMMERDECK_BACKEND '") + wanted + "' (sdl or headless)");
}

Backend*& Chosen() {
    static Backend* backend = nullptr;  // lives to process exit
    return backend;
}

// Sleep and GetTickCount run on the backend's clock (the virtual one in tests) from the
// moment the library is loaded.
[[maybe_unused]] const bool kClockSet =
    (SetClock({[] { return CurrentBackend().Now(); }, [](int64_t ms) { CurrentBackend().Sleep(ms); }}), true);

// A folder's changes wake the loop from the watch thread; a backend is chosen on the
// loop's thread, never there.
[[maybe_unused]] const bool kChangeWakeSet = (SetChangeWake([] {
                                                  if (Backend* backend = Chosen()) backend->Wake();
                                              }),
                                              true);

// The trace log's mask as the foundation reads it: decimal or 0x hex, anything else 0.
int TraceMask() {
    static const int mask = [] {
        const char* text = std::getenv("GLIMMERDECK_LOGMASK");
        if (!text || !*text || *text == '-' || *text == '+' || *text == ' ') return 0;
        bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        char* end = nullptr;
        unsigned long value = std::strtoul(hex ? text + 2 : text, &end, hex ? 16 : 10);
        return *end || end == (hex ? text + 2 : text) ? 0 : static_cast<int>(value);
    }();
    return mask;
}

}  // namespace

void DisplayLog(int level, const char* format, ...) {
    if ((TraceMask() & level) == 0) return;
    static const char* const names[] = {"*TRACE*", "*DEBUG*", "*INFO*", "*WARNING*", "*ERROR*"};
    int index = 0;
    while (index < 4 && (1 << index) != level) ++index;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::printf("[Display.0]%s:%s\n", names[index], line);
}

Backend& CurrentBackend() {
    Backend*& backend = Chosen();
    if (!backend) backend = Choose();
    return *backend;
}

bool InstallBackend(Backend* backend) {
    if (Chosen() || !backend) return false;
    Chosen() = backend;
    return true;
}

bool RequestedScreenSize(int maxWidth, int maxHeight, int& width, int& height) {
    // The screen, its rendering and a transition's frames each take four bytes a pixel.
    constexpr long long kMaxPixels = 7680LL * 4320;
    const char* text = std::getenv("GLIMMERDECK_SCREEN");
    if (!text || !*text) return false;
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16) {
        std::fprintf(stderr, "glimmerdeck: ignoring GLIMMERDECK_SCREEN='%s' (expected WxH)\n", text);
        return false;
    }
    if (w > maxWidth || h > maxHeight) {
        const int cutWidth = std::min(w, maxWidth), cutHeight = std::min(h, maxHeight);
        std::fprintf(stderr, "glimmerdeck: GLIMMERDECK_SCREEN=%dx%d is larger than the display; using %dx%d\n", w, h,
                     cutWidth, cutHeight);
        w = cutWidth;
        h = cutHeight;
    }
    if (static_cast<long long>(w) * h > kMaxPixels) {
        std::fprintf(stderr, "glimmerdeck: ignoring GLIMMERDECK_SCREEN='%s' (more than %lld pixels)\n", text, kMaxPixels);
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace platform
