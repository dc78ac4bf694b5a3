// SPDX-License-Identifier: MIT
#include "viewer/Help.h"

#include "toolkit/cwCommonDialog.h"

namespace {

// The picture control decides between a tap and a drag; these rows say what a drag does.
const HelpLine kDrags[] = {
    {"to the left", "next photo", ""},
    {"to the right", "previous photo", ""},
    {"downwards", "first photo", ""},
    {"upwards", "last photo", ""},
};

// How to look closer: gestures, the mouse and what ends a zoom. Its keys are in the key table.
const HelpLine kZoom[] = {
    {"double tap", "1:1 at the tap, or back to fitted",
     "In the centre of the screen: the photo's own pixels, centred on the tap (twice the fitted size when "
     "the photo is smaller than the screen). Taps on the edges keep their meaning."},
    {"two fingers", "pinch to zoom about their midpoint, move together to pan", ""},
    {"drag while zoomed", "pans the photo; it stops at the photo's edges",
     "With a mouse: a drag with the left button held."},
    {"Ctrl+wheel", "zoom in or out about the pointer", "The wheel alone still moves between photos."},
    {"arrows while zoomed", "pan an eighth of the screen",
     "Left and Right move between photos again once the photo is fitted."},
    {"any move to another photo", "fits the photo again",
     "So do a tap on an edge, a turn of the screen and a new window size. A large photo is shown from its "
     "screen-sized decode at once and sharpened with its own pixels in the background (a JPEG the part on "
     "screen, other formats the whole photo)."},
};

// Every variable the program reads; the package check holds the manual page to this.
const HelpLine kEnvironment[] = {
    {"GLIMMERDECK_SCREEN=WxH", "a window of that size instead of full screen",
     "Tries a handheld's screen (for example 240x320) on a desktop; resizing the window resizes the "
     "screen, as turning the device would."},
    {"GLIMMERDECK_AUTOROTATE=0", "do not turn photos to the screen's orientation",
     "By default a photo whose orientation differs from the screen's is turned a quarter turn."},
    {"GLIMMERDECK_PRESENT=surface|texture", "how pictures reach the display",
     "By default the window's surface where the display offers one (X11), else a streaming texture on a "
     "renderer (Wayland, the console)."},
    {"GLIMMERDECK_AHEAD=0", "do not prepare the next and previous photos ahead",
     "By default, while the viewer waits, a second thread decodes and fits the next and previous photos "
     "(the next only during a slide show), so that a move shows them at once."},
    {"GLIMMERDECK_SCALE=N", "chooser text and rows N times larger (1 to 8)",
     "By default the factor follows the display: 1 on screens up to 1080 lines at about 96 dots per "
     "inch, 2 on a 4K monitor."},
    {"GLIMMERDECK_LOGMASK=N", "trace log levels on standard output",
     "N is a sum of levels, decimal or hexadecimal with 0x: 1 trace, 2 debug, 4 info, 8 warning, 16 "
     "error (31 or 0x1F writes every level); any other text writes nothing. Lines are written one at a "
     "time, also to a file or a pipe."},
    {"GLIMMERDECK_BACKEND=sdl|headless", "show on the display (sdl), or run without one (headless)",
     "The tests run headless. A program that cannot open a display (no DISPLAY or WAYLAND_DISPLAY and no "
     "usable console display device) says why in one line on standard error and exits with status 2."},
    {"GLIMMERDECK_MODULE_DIR=FOLDER", "where the run-time modules are looked for",
     "The photo decoder for every photo but a JPEG (imgdecmp.so) and aygshell.so, when they are not beside the program."},
    {"XDG_CONFIG_HOME", "the settings' folder of a system-wide install",
     "The settings file is $XDG_CONFIG_HOME/glimmerdeck/glimmerdeck.cfg (~/.config when unset) when the "
     "program's folder is not the user's to write."},
    {"XDG_RUNTIME_DIR", "the single-instance channel's folder",
     "A second start reaches the first through sockets in a folder per display under "
     "$XDG_RUNTIME_DIR/glimmerdeck, which must be the user's own and closed to others; else "
     "/tmp/glimmerdeck-UID if it is; with neither, the program says so on standard error and runs "
     "without the single-instance check."},
    {"DISPLAY, WAYLAND_DISPLAY", "the display to show the viewer on",
     "Each display has its own viewer: the display also chooses the single-instance channel's folder."},
};

// Builds the chooser's key section by passing ChooserKeys through AddHelp. Bindings that share a
// meaning become one row whose name lists them in order, joined by commas: two bindings named
// "Enter" and "Space" with one meaning give the single row "Enter, Space". Rows keep the order of
// each meaning's first binding, and their further text stays empty.
std::vector<HelpLine> ChooserHelp() {
    // Starts empty, so AddHelp merges the chooser's bindings only with one another; a meaning that
    // the main key table also has still gets its own row here.
    std::vector<HelpLine> lines;
    // Each row takes its name from the binding's name and its text from the binding's meaning, so
    // the chooser table's elements need both fields.
    AddHelp(lines, ChooserKeys());
    return lines;
}

}  // namespace

// Gathers every section of the help into one list. Each call builds fresh vectors, so a caller may
// change what it gets without touching the tables. The key marks the section's block in the manual
// page and the README, and the title is its heading in --help.
std::vector<HelpSection> HelpSections() {
    // The drag, zoom and environment tables are copied row for row from their begin to their end,
    // keeping their further sentences for the manual page. The key and chooser sections come out
    // of AddHelp with that text empty. The order of the entries here is the order --help prints,
    // so moving one moves its heading too. The zones title repeats the band width, a tenth of the
    // screen's longer side, that the tap handler uses.
    return {
        {"options", "Options", OptionHelp()},
        {"zones", "Taps on the screen's edges (bands a tenth of its longer side wide)", ZoneHelp()},
        {"drags", "Drags across the photo", {std::begin(kDrags), std::end(kDrags)}},
        {"keys", "Keys and the wheel", KeyHelp()},
        {"zoom", "Zoom and pan", {std::begin(kZoom), std::end(kZoom)}},
        {"chooser", "Keys in the chooser", ChooserHelp()},
        {"environment", "Environment", {std::begin(kEnvironment), std::end(kEnvironment)}},
    };
}
