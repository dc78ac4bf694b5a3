// SPDX-License-Identifier: MIT
// Says whether the X pointer is drawn where it is: "shown" when the cursor image has a
// pixel that is not fully transparent, else "hidden". A screenshot leaves the cursor out.
//
// usage: glimmerdeck-cursor
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main(int, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    int event, error;
    XFixesCursorImage* image = XFixesQueryExtension(display, &event, &error) ? XFixesGetCursorImage(display) : nullptr;
    if (!image) {
        std::fprintf(stderr, "%s: no cursor image (XFixes)\n", argv[0]);
        return 1;
    }
    bool shown = false;
    for (int i = 0; i < image->width * image->height && !shown; ++i) shown = (image->pixels[i] >> 24) != 0;
    std::puts(shown ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
