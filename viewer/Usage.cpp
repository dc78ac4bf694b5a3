// SPDX-License-Identifier: MIT
// The help text, the version line and the message for an option that is not ours.
#include <cstdio>
#include <string>

#include "viewer/Arguments.h"
#include "viewer/Keys.h"
#include "viewer/Navigation.h"

#ifndef GLIMMERDECK_VERSION
#define GLIMMERDECK_VERSION "unknown"
#endif

namespace {

const char kHead[] =
    "Usage: glimmerdeck [--slideshow[=SECONDS]] [--shuffle] [--] [FOLDER | PHOTO]\n"
    "       glimmerdeck --help | --version\n"
    "\n"
    "Shows the photos of a folder (.jpg, .bmp, .gif) full screen, one at a time.\n"
    "\n"
    "  FOLDER     the folder to show when none is remembered: the folder remembered\n"
    "             from the last run wins. With neither, the program's own folder\n"
    "             (a system-wide install: your pictures folder), else a chooser.\n"
    "  PHOTO      shows that photo's folder, starting at that photo, and remembers\n"
    "             the folder. A viewer already running on this display shows it.\n"
    "  The rest of the command line is one path, blanks included.\n"
    "\n"
    "  --slideshow[=SECONDS]  start the slide show, a photo every SECONDS (1 to\n"
    "             86400, default 3); the interval is remembered\n"
    "  --shuffle  the slide show visits the photos in a random order, each once\n"
    "             per round; taps and keys keep the folder's order\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --         end of options: a path starting with '-' follows\n"
    "\n"
    "Taps on the screen's edges (bands a tenth of its longer side wide):\n"
    "  top-right corner     quit\n"
    "  top-left corner      choose another folder\n"
    "  bottom-right corner  slide show on or off (every 3 seconds)\n"
    "  bottom-left corner   choose a photo\n"
    "  left / right edge    previous / next photo\n"
    "  top / bottom edge    first / last photo\n"
    "Drags across the photo: left next, right previous, down first, up last.\n";

const char kTail[] =
    "\n"
    "Environment:\n"
    "  GLIMMERDECK_SCREEN=WxH      a window of that size instead of full screen\n"
    "  GLIMMERDECK_AUTOROTATE=0    do not turn photos to the screen's orientation\n"
    "  GLIMMERDECK_LOGMASK=N       trace log levels on standard output (1 trace,\n"
    "                              2 debug, 4 info, 8 warning, 16 error; 0x1F all)\n"
    "  GLIMMERDECK_BACKEND=headless  no display (for tests)\n"
    "See glimmerdeck(1) for more.\n";

// What each action of the key and wheel tables does, in the help text's words.
const char* Meaning(bool (*action)(int)) {
    static const struct {
        bool (*action)(int);
        const char* text;
    } meanings[] = {{Next, "next photo"}, {Prev, "previous photo"}, {First, "first photo"}, {Last, "last photo"}};
    for (const auto& meaning : meanings)
        if (meaning.action == action) return meaning.text;
    return "quit";
}

// One line per action: the names of its keys, then what it does.
template <typename Bindings>
void PrintBindings(Bindings bindings) {
    std::string done;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const char* meaning = Meaning(bindings[i].action);
        if (done.find(std::string("|") + meaning + "|") != std::string::npos) continue;
        done += std::string("|") + meaning + "|";
        std::string names;
        for (size_t j = i; j < bindings.size(); ++j)
            if (Meaning(bindings[j].action) == meaning) names += (names.empty() ? "" : ", ") + std::string(bindings[j].name);
        std::printf("  %-34s %s\n", names.c_str(), meaning);
    }
}

}  // namespace

void PrintUsage() {
    std::fputs(kHead, stdout);
    std::puts("\nKeys and the wheel:");
    PrintBindings(KeyBindings());
    PrintBindings(WheelBindings());
    std::fputs(kTail, stdout);
}

void PrintVersion() { std::printf("glimmerdeck %s\n", GLIMMERDECK_VERSION); }

void PrintBadValue(const char* option) {
    std::fprintf(stderr, "glimmerdeck: '%s' wants a whole number of seconds from 1 to %d\n", option, kLongestSlideShow);
}

void PrintBadOption(const char* option) {
    std::fprintf(stderr, "glimmerdeck: unknown option '%s'\nTry 'glimmerdeck --help' for more information.\n", option);
}
