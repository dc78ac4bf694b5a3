// SPDX-License-Identifier: MIT
// What the command line asks for: an option, a photo to open, or a folder to show.
#pragma once

#include <string>

#include "foundation/cString.h"

enum class Request {
    None,       // no argument: the remembered folder, else the program's
    Folder,     // path: a folder to show (the remembered one still wins)
    Photo,      // path: an existing photo, shown in its folder
    Help,       // -h, --help
    Version,    // -v, -V, --version
    BadOption,  // path: the option that is not one of ours
    BadValue,   // path: the option whose value is not one it takes
};

// Whether photos are turned to the screen's orientation: as the environment says, always
// when it differs, or never.
enum class Turn { Default, Auto, Never };

struct Arguments {
    Request request = Request::None;
    cString path;
    Turn turn = Turn::Default;
    int slideShow = 0;     // --slideshow[=SECONDS]: the interval to start with; 0 none asked
    bool shuffle = false;  // --shuffle
};

// The longest slide-show interval an option may ask for: a day.
constexpr int kLongestSlideShow = 24 * 60 * 60;

// Reads the whole command line. Options are only taken at its start, each up to a blank;
// "--" ends them. The rest is one path, blanks included, made absolute (links kept): a
// photo when it names an existing regular file whose name the photo list would take,
// else a folder.
Arguments ReadArguments(const char* commandLine);

// path made absolute from the working folder without resolving links, "." and ".." taken
// out; path itself when that fails. The empty text stays empty.
cString AbsolutePath(const char* path);

// Whether path names an existing regular file with a photo's name (any ending of the
// photo names' table, in any case), which the viewer can show.
bool IsPhotoFile(const char* path);
// Whether path names an existing regular file, whatever its name.
bool IsExistingFile(const char* path);

