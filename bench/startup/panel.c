// SPDX-License-Identifier: MIT
/* panel.c - a desktop panel for the benchmark: a magenta dock window across the top of the
 * screen that reserves its rows (strut), as a task bar does. Runs until killed.
 * build: gcc -O2 -o panel panel.c -lX11 */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

int main(int argc, char **argv){
  int height = argc > 1 ? atoi(argv[1]) : 32;
  Display *dpy = XOpenDisplay(NULL); if (!dpy) { fprintf(stderr, "no display\n"); return 1; }
  int screen = DefaultScreen(dpy), width = DisplayWidth(dpy, screen);
  XSetWindowAttributes a; a.background_pixel = 0xff00ff;
  Window w = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel, &a);
  Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), dock = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(dpy, w, type, XA_ATOM, 32, PropModeReplace, (unsigned char *)&dock, 1);
  long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char *)strut, 12);
  XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char *)strut, 4);
  XSizeHints hints = {0};
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.width = width; hints.height = height;
  XSetWMNormalHints(dpy, w, &hints);
  XMapWindow(dpy, w); XSync(dpy, False);
  printf("panel %lu\n", (unsigned long)w); fflush(stdout);
  for (;;) pause();
}
