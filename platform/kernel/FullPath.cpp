// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/Paths.h"
#include "platform/kernel.h"

namespace platform {
namespace {

bool SameFile(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The parts of path between separators, without empty and "." parts; ".." taken away with
// the part before it when lexical, else kept.
std::string Normalised(const std::string& path, bool lexical) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (lexical && part == "..") {
            if (!parts.empty()) parts.pop_back();  // ".." of the root is the root
            continue;
        }
        parts.push_back(part);
    }
    std::string joined;
    for (const std::string& part : parts) joined += "/" + part;
    return joined.empty() ? "/" : joined;
}

// The working folder the user sees: a shell keeps $PWD with the links it went through.
std::string WorkingFolder() {
    const char* pwd = std::getenv("PWD");
    if (pwd && pwd[0] == '/' && Normalised(pwd, true) == pwd && SameFile(pwd, ".")) return pwd;
    char real[PATH_MAX];
    return getcwd(real, sizeof real) ? std::string(real) : std::string();
}

}  // namespace
}  // namespace platform

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
    std::string path;
    if (!fileName || !fileName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!platform::ToNativePath(fileName, path)) return 0;
    if (path[0] != '/') {
        std::string working = platform::WorkingFolder();
        if (working.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        path = working + "/" + path;
    }
    std::string full = platform::Normalised(path, true);
    // Past a link, ".." is the parent of what the link names: keep it there.
    if (full != platform::Normalised(path, false) && !platform::SameFile(full.c_str(), path.c_str()) &&
        access(path.c_str(), F_OK) == 0)
        full = platform::Normalised(path, false);
    int needed = MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, nullptr, 0);
    if (needed <= 0) return 0;
    if (needed > MAX_PATH) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (!buffer || bufferLength < DWORD(needed)) return DWORD(needed);
    MultiByteToWideChar(CP_ACP, 0, full.c_str(), -1, buffer, needed);
    if (filePart) {
        LPWSTR last = buffer;
        for (LPWSTR c = buffer; *c; ++c)
            if (*c == u'/') last = c + 1;
        *filePart = last;
    }
    return DWORD(needed - 1);
}
