// SPDX-License-Identifier: MIT
// Where a user's settings and photos are when the program's own folder is not theirs.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kernel/NarrowText.h"
#include "kernel/Paths.h"
#include "kernel/RegularFile.h"
#include "platform/kernel.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes path, and the settings base folder above it when that is missing, each 0700 as
// the base directory rules ask. What lies above the base must exist: a missing home is
// no home, even for root, who could make one anywhere.
bool MakeFolders(const std::string& path, int levels = 2) {
    if (path.empty() || IsFolder(path)) return !path.empty();
    size_t slash = path.find_last_of('/');
    if (levels == 0 || slash == std::string::npos) return false;
    if (slash > 0 && !MakeFolders(path.substr(0, slash), levels - 1)) return false;
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::string ConfigHome() {
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured && configured[0] == '/') return configured;
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.config";
}

// The pictures folder that the user's user-dirs.dirs names, as xdg-user-dir reads it: the
// last XDG_PICTURES_DIR line, "$HOME/..." or an absolute path in double quotes, with
// backslash escapes. Empty when the file names none.
std::string PicturesFolder(const std::string& file, const std::string& home) {
    // The file is a few hundred bytes; a FIFO or a device there must not hold the start.
    constexpr size_t kMaxBytes = 64 * 1024;
    std::string text;
    if (!platform::ReadSmallFile(file.c_str(), kMaxBytes, text)) return "";
    std::istringstream in(text);
    std::string found;
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value;
        size_t at = start + key.size();
        for (; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size()) ++at;
            value += line[at];
        }
        if (at == line.size()) continue;  // no closing quote
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;
        found = value;
    }
    return found;
}

DWORD CopyOut(const std::string& path, LPWSTR folder, DWORD size) {
    int needed = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (!folder || needed <= 0 || static_cast<DWORD>(needed) > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, folder, static_cast<int>(size));
    return static_cast<DWORD>(needed - 1);
}

}  // namespace

BOOL IsSystemInstallFolder(LPCWSTR folder) {
    std::string path;
    if (!folder || !platform::ToNativePath(folder, path)) return FALSE;
    // What the system's packages install is theirs, whoever runs it (a kiosk runs as root).
    if (path == "/usr" || path.rfind("/usr/", 0) == 0) return TRUE;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return FALSE;
    return info.st_uid != geteuid() || access(path.c_str(), W_OK | X_OK) != 0 ? TRUE : FALSE;
}

DWORD GetUserSettingsFolder(LPCWSTR application, LPWSTR folder, DWORD size) {
    std::string name = platform::NarrowText(application);
    std::string base = ConfigHome();
    if (name.empty() || name.find('/') != std::string::npos || base.empty() || !folder) return 0;
    std::string path = base + "/" + name;
    if (!MakeFolders(path)) {
        SetLastError(platform::ErrorFromErrno(errno));
        return 0;
    }
    return CopyOut(path, folder, size);
}

DWORD GetUserPicturesFolder(LPWSTR folder, DWORD size) {
    std::string home = HomeFolder();
    std::string base = ConfigHome();
    std::string pictures = base.empty() ? "" : PicturesFolder(base + "/user-dirs.dirs", home);
    if (!pictures.empty() && IsFolder(pictures)) return CopyOut(pictures, folder, size);
    if (!home.empty() && IsFolder(home)) return CopyOut(home, folder, size);
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
}
