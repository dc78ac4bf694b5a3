// SPDX-License-Identifier: MIT
#include "viewer/Arguments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Convert.h"
#include "foundation/PhotoNames.h"
#include "platform/windows.h"

namespace {

// Whether text starts with option and the option ends there (at the end or a blank).
bool IsOption(const char* text, const char* option) {
    size_t length = std::strlen(option);
    return std::strncmp(text, option, length) == 0 && (text[length] == '\0' || text[length] == ' ');
}

}  // namespace

cString AbsolutePath(const char* path) {
    if (!path || !*path) return cString();
    WCHAR full[MAX_PATH];
    DWORD length = GetFullPathNameW(NarrowToWide(path), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return cString(path);
    return cString(WideToNarrow(full));
}

bool IsPhotoFile(const char* path) {
    if (!IsPhotoName(path)) return false;
    // Opens regular files only: a folder, FIFO or device with a photo's name is none.
    HANDLE file = CreateFileW(NarrowToWide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

Arguments ReadArguments(const char* commandLine) {
    Arguments arguments;
    const char* path = commandLine ? commandLine : "";
    if (IsOption(path, "--")) {
        path += path[2] ? 3 : 2;
    } else if (path[0] == '-') {
        if (IsOption(path, "--help")) {
            arguments.request = Request::Help;
        } else if (IsOption(path, "--version")) {
            arguments.request = Request::Version;
        } else {
            arguments.request = Request::BadOption;
            arguments.path = std::string(path, std::strcspn(path, " ")).c_str();
        }
        return arguments;
    }
    if (!*path) return arguments;
    arguments.path = AbsolutePath(path);
    arguments.request = IsPhotoFile(arguments.path.GetText()) ? Request::Photo : Request::Folder;
    return arguments;
}
