// SPDX-License-Identifier: MIT
#include "viewer/Arguments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Convert.h"
#include "platform/windows.h"
#include "viewer/Actions.h"
#include "viewer/Navigation.h"

namespace {

// Whether text starts with option and the option ends there (at the end or a blank).
bool IsOption(const char* text, const char* option) {
    size_t length = std::strlen(option);
    return std::strncmp(text, option, length) == 0 && (text[length] == '\0' || text[length] == ' ');
}

// A whole number of seconds from 1 to kLongestSlideShow written in decimal digits only;
// 0 for any other text.
int Seconds(const char* text) {
    int seconds = 0;
    for (const char* digit = text; *digit; ++digit) {
        if (*digit < '0' || *digit > '9') return 0;
        seconds = seconds * 10 + (*digit - '0');
        if (seconds > kLongestSlideShow) return 0;
    }
    return seconds;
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
    cString name(path);
    bool photoName = false;
    for (const char* ending : kPhotoSuffixes) photoName = photoName || name.EndsWith(ending, true);
    if (!photoName) return false;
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
    while (path[0] == '-') {
        if (IsOption(path, "--")) {
            path += path[2] ? 3 : 2;
            break;
        }
        const size_t length = std::strcspn(path, " ");
        const std::string option(path, length);
        path += path[length] ? length + 1 : length;
        if (option == "--help") {
            arguments.request = Request::Help;
            return arguments;
        }
        if (option == "--version") {
            arguments.request = Request::Version;
            return arguments;
        }
        if (option == "--shuffle") {
            arguments.shuffle = true;
        } else if (option == "--slideshow") {
            arguments.slideShow = kSlideShowSeconds;
        } else if (option.rfind("--slideshow=", 0) == 0) {
            arguments.slideShow = Seconds(option.c_str() + std::strlen("--slideshow="));
            if (arguments.slideShow == 0) {
                arguments.request = Request::BadValue;
                arguments.path = option.c_str();
                return arguments;
            }
        } else {
            arguments.request = Request::BadOption;
            arguments.path = option.c_str();
            return arguments;
        }
    }
    if (!*path) return arguments;
    arguments.path = AbsolutePath(path);
    arguments.request = IsPhotoFile(arguments.path.GetText()) ? Request::Photo : Request::Folder;
    return arguments;
}
