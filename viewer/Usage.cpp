// SPDX-License-Identifier: MIT
// The help text, the version line and the messages for an option that is not ours.
#include <algorithm>
#include <cstdio>
#include <string>

#include "viewer/Usage.h"
#include "viewer/Help.h"

#ifndef GLIMMERDECK_VERSION
// Used only when the build defines no version, so the version line still prints a word.
#define GLIMMERDECK_VERSION "unknown"
#endif

namespace {

// The fixed opening of the help; UsageText appends one block per help section and then kTail.
const char kHead[] =
    "Usage: glimmerdeck [OPTION]... [--] [FOLDER | PHOTO]\n"
    "\n"
    "Shows the photos of a folder full screen, one at a time: JPEG (.jpg, .jpeg,\n"
    ".jpe, .jfif), BMP, GIF, PNG, WebP, HEIC/HEIF, AVIF, TIFF and JPEG XL files.\n"
    "\n"
    "  FOLDER  the folder to show and remember; given again, the same FOLDER\n"
    "          yields to a folder chosen since. Without one, the remembered folder,\n"
    "          else the program's own (a system-wide install: your pictures\n"
    "          folder). A folder without photos opens the chooser in it.\n"
    "  PHOTO   shows that photo's folder, starting at that photo, and remembers\n"
    "          the folder. A viewer already running on this display shows it.\n"
    "  The rest of the command line is one path, blanks included.\n";

const char kTail[] = "\nSee glimmerdeck(1) for more.\n";

constexpr size_t kWidth = 79;
// Names longer than this put their text on the next line.
constexpr size_t kNameColumn = 30;

// text wrapped at blanks to kWidth, each line after the first indented by indent.
std::string Wrap(const std::string& text, size_t indent, size_t column) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        // The characters left on the current line; callers keep column below kWidth.
        size_t room = kWidth - column;
        size_t end = text.size();
        if (end - start > room) {
            // Breaks at the last blank that fits. A word longer than the room breaks at the first
            // blank after it, so the line runs long rather than cutting the word. Example: room 10
            // with "aaaaaaaaaaaa bb" breaks after the twelve a's.
            end = text.rfind(' ', start + room);
            if (end == std::string::npos || end <= start) end = text.find(' ', start + room);
            if (end == std::string::npos) end = text.size();
        }
        out += text.substr(start, end - start);
        // Skips the blank at the break; at the text's end start equals its size and the loop ends.
        start = end < text.size() ? end + 1 : end;
        if (start < text.size()) out += "\n" + std::string(indent, ' ');
        column = indent;
    }
    return out;
}

}  // namespace

std::string UsageText() {
    std::string usage = kHead;
    for (const HelpSection& section : HelpSections()) {
        size_t width = 0;
        // width is the longest name that fits kNameColumn, and it sets the text column for the
        // whole section.
        for (const HelpLine& line : section.lines)
            if (line.name.size() <= kNameColumn) width = std::max(width, line.name.size());
        usage += std::string("\n") + section.title + ":\n";
        for (const HelpLine& line : section.lines) {
            std::string name = "  " + line.name;
            // A longer name stands alone on its line, and its text starts on the next line at
            // width + 4: two leading spaces, the name column and a two-space gap.
            if (line.name.size() > width)
                name += "\n" + std::string(width + 4, ' ');
            else
                name += std::string(width - line.name.size() + 2, ' ');
            // The first line already reaches width + 4, so that is both the starting column and
            // the indent.
            usage += name + Wrap(line.text, width + 4, width + 4) + "\n";
        }
    }
    return usage + kTail;
}

void PrintUsage() { std::fputs(UsageText().c_str(), stdout); }

void PrintVersion() { std::printf("glimmerdeck %s\n", GLIMMERDECK_VERSION); }

void PrintBadOption(const char* option) {
    std::fprintf(stderr, "glimmerdeck: unknown option '%s'\nTry 'glimmerdeck --help' for more information.\n", option);
}

void PrintBadValue(const char* option) {
    std::fprintf(stderr, "glimmerdeck: the option '%s' takes no such value\nTry 'glimmerdeck --help' for more information.\n",
                 option);
}
