#include "backend/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct BackendEntry {
    const char* name;
    Backend* (*create)();
};

// Tried in order when GLIMMERDECK_BACKEND does not name one.
const BackendEntry kBackends[] = {
    {"sdl", CreateSdlBackend},
    {"headless", CreateHeadlessBackend},
};

Backend* Choose() {
    const char* wanted = std::getenv("GLIMMERDECK_BACKEND");
    if (wanted && *wanted) {
        for (const BackendEntry& entry : kBackends) {
            if (std::strcmp(entry.name, wanted) == 0) {
                if (Backend* backend = entry.create()) return backend;
                std::fprintf(stderr, "glimmerdeck: the %s backend cannot start; using headless\n", wanted);
                return CreateHeadlessBackend();
            }
        }
        std::fprintf(stderr, "glimmerdeck: unknown backend '%s'; using headless\n", wanted);
        return CreateHeadlessBackend();
    }
    for (const BackendEntry& entry : kBackends) {
        if (Backend* backend = entry.create()) {
            if (std::strcmp(entry.name, "headless") == 0 && entry.create != kBackends[0].create)
                std::fprintf(stderr, "glimmerdeck: no display could be opened; running headless\n");
            return backend;
        }
    }
    return CreateHeadlessBackend();
}

Backend*& Chosen() {
    static Backend* backend = nullptr;  // lives to process exit
    return backend;
}

}  // namespace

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

}  // namespace platform
