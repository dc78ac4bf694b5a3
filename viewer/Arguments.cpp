// SPDX-License-Identifier: MIT
#include "viewer/Arguments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Convert.h"
#include "foundation/PhotoNames.h"
#include "platform/windows.h"
#include "viewer/Actions.h"
#include "viewer/Help.h"

namespace {

struct Option {
    const char* shortNames;  // the letters of its one-letter spellings: "vV" for -v and -V
    const char* longName;    // "--help"
    const char* value;       // how the help shows its value after the long name: "=auto|never"
    // Takes the option's value (null when none was given); false when it is not one it takes.
    bool (*take)(Arguments& arguments, const char* value);
    const char* text;  // the help's
    const char* more;
};

template <Request request>
bool Ask(Arguments& arguments, const char* value) {
    arguments.request = request;
    return !value;
}

bool TakeTurn(Arguments& arguments, const char* value) {
    if (!value) return false;
    if (std::strcmp(value, "auto") == 0)
        arguments.turn = Turn::Auto;
    else if (std::strcmp(value, "never") == 0)
        arguments.turn = Turn::Never;
    else
        return false;
    return true;
}

// A whole number of seconds from 1 to kLongestSlideShow in decimal digits only; 0 for
// any other text.
int Seconds(const char* text) {
    int seconds = 0;
    for (const char* digit = text; *digit; ++digit) {
        if (*digit < '0' || *digit > '9') return 0;
        seconds = seconds * 10 + (*digit - '0');
        if (seconds > kLongestSlideShow) return 0;
    }
    return seconds;
}

bool TakeSlideShow(Arguments& arguments, const char* value) {
    arguments.slideShow = value ? Seconds(value) : kSlideShowSeconds;
    return arguments.slideShow > 0;
}

bool TakeShuffle(Arguments& arguments, const char* value) {
    arguments.shuffle = true;
    return !value;
}

// "--" has no row of its own to take: it ends the options before the table is asked.
const Option kOptions[] = {
    {"h", "--help", "", Ask<Request::Help>, "print this help and exit", ""},
    {"vV", "--version", "", Ask<Request::Version>, "print the version and exit", ""},
    {"", "--turn", "=auto|never", TakeTurn, "turn photos to the screen's orientation (auto, the default) or never",
     "With auto a photo is turned a quarter turn when its orientation differs from the screen's, as suits "
     "a handheld; never suits a desktop monitor. Without the option GLIMMERDECK_AUTOROTATE=0 means never."},
    {"", "--slideshow", "[=SECONDS]", TakeSlideShow, "start the slide show, a photo every SECONDS (default 3)",
     "SECONDS is a whole number from 1 to 86400. The interval is remembered as the slide-show corner "
     "remembers it."},
    {"", "--shuffle", "", TakeShuffle, "the slide show in a random order, each photo once per round",
     "Each round visits every photo once in a new order; taps, drags and keys keep the folder's order."},
    {"", "--", "", nullptr, "end of options: a path starting with '-' follows", ""},
};

// Takes the option word (up to a blank); false when it is none of ours or its value is bad.
bool TakeOption(Arguments& arguments, const std::string& word) {
    for (const Option& option : kOptions) {
        if (!option.take) continue;
        bool isShort = word.size() == 2 && word[1] != '-' && std::strchr(option.shortNames, word[1]);
        if (isShort || word == option.longName) {
            if (option.take(arguments, nullptr)) return true;
            arguments.request = Request::BadValue;
            return false;
        }
        std::string prefix = std::string(option.longName) + "=";
        if (word.compare(0, prefix.size(), prefix) == 0) {
            if (option.take(arguments, word.c_str() + prefix.size())) return true;
            arguments.request = Request::BadValue;
            return false;
        }
    }
    arguments.request = Request::BadOption;
    return false;
}

}  // namespace

std::vector<HelpLine> OptionHelp() {
    std::vector<HelpLine> lines;
    for (const Option& option : kOptions) {
        std::string name;
        for (const char* letter = option.shortNames; *letter; ++letter) name += std::string("-") + *letter + ", ";
        lines.push_back({name + option.longName + option.value, option.text, option.more});
    }
    return lines;
}

cString AbsolutePath(const char* path) {
    if (!path || !*path) return cString();
    WCHAR full[MAX_PATH];
    DWORD length = GetFullPathNameW(NarrowToWide(path), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return cString(path);
    return cString(WideToNarrow(full));
}

bool IsPhotoFile(const char* path) { return IsPhotoName(path) && IsExistingFile(path); }

bool IsExistingFile(const char* path) {
    // Opens regular files only: a folder, FIFO or device is none.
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
        std::string word(path, std::strcspn(path, " "));
        path += word.size() + (path[word.size()] ? 1 : 0);
        if (word == "--") break;
        if (!TakeOption(arguments, word)) {
            arguments.path = word.c_str();
            return arguments;
        }
        if (arguments.request != Request::None) return arguments;
    }
    if (!*path) return arguments;
    arguments.path = AbsolutePath(path);
    // A file of any name is a photo to show: one the viewer cannot show is named as such.
    arguments.request = IsExistingFile(arguments.path.GetText()) ? Request::Photo : Request::Folder;
    return arguments;
}
