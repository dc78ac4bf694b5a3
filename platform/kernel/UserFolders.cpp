// SPDX-License-Identifier: MIT
// Where a user's settings go when the program's own folder is not theirs to write.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "kernel/NarrowText.h"
#include "kernel/Paths.h"
#include "platform/kernel.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes path and the folders above it that are missing, each 0700 as the base
// directory rules ask.
bool MakeFolders(const std::string& path) {
    if (path.empty() || IsFolder(path)) return !path.empty();
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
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

}  // namespace

BOOL IsFolderReadOnly(LPCWSTR folder) {
    std::string path;
    if (!folder || !platform::ToNativePath(folder, path) || !IsFolder(path)) return FALSE;
    return access(path.c_str(), W_OK | X_OK) != 0 ? TRUE : FALSE;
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
    int needed = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (needed <= 0 || static_cast<DWORD>(needed) > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, folder, static_cast<int>(size));
    return static_cast<DWORD>(needed - 1);
}
