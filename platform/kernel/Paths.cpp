// SPDX-License-Identifier: MIT
#include "kernel/Paths.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/kernel.h"

namespace platform {

// needed counts the terminator, so a path is accepted only while it plus its terminator fits in
// MAX_PATH.
bool ToNativePath(LPCWSTR path, std::string& native) {
    int needed = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    if (needed > MAX_PATH) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    native.resize(needed);
    WideCharToMultiByte(CP_ACP, 0, path, -1, native.data(), needed, nullptr, nullptr);
    // Drops the terminator that WideCharToMultiByte wrote.
    native.resize(needed - 1);
    return true;
}

// Any errno not listed becomes ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF: return ERROR_INVALID_HANDLE;
        default: return ERROR_INVALID_PARAMETER;
    }
}

std::string ExecutablePath() {
    char link[PATH_MAX + 1];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", link, PATH_MAX);
    return length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
}

}  // namespace platform
