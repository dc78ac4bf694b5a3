// SPDX-License-Identifier: MIT
/* steps.c - how fast an X11 viewer moves to its next photo.
 * Spawns the viewer, waits SETTLE ms, then STEPS times: presses KEY (XTest) and polls 16 screen
 * strips every 2 ms. Per step it prints the ms from the press to the first changed poll
 * (>=1% of samples differ from the screen before the press) and to the last change before the
 * screen stayed still for QUIET ms (the final frame). Then the viewer's VmHWM, and it ends it.
 * Burst mode (-b COUNT -p PERIOD_MS): instead of the steps, presses KEY COUNT times PERIOD ms apart
 * and prints burst_ms, from the first press to the last change before the screen stayed still for
 * QUIET ms after the last press (the last photo's final frame). With -e, Escape follows the last
 * press at once and exit_ms is the time from it until the viewer's process ended; -E names another
 * key that ends the viewer.
 * usage: steps [-s settle_ms] [-n steps] [-q quiet_ms] [-g gap_ms] [-b count -p period_ms [-e]]
 *              -K KEYSYM -- viewer args...
 * build: gcc -O2 -o steps steps.c -lX11 -lXext -lXtst */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>
extern char **environ;

enum { STRIPS = 16 };
static Display *dpy; static Window root; static int W, H; static XImage *img[STRIPS]; static XShmSegmentInfo shm[STRIPS];

static double now_ms(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
static void grab(unsigned *buf) {
  for (int k = 0; k < STRIPS; k++) {
    XShmGetImage(dpy, root, img[k], 0, (k * 2 + 1) * H / (STRIPS * 2), AllPlanes);
    memcpy(buf + k * W, img[k]->data, W * 4);
  }
}
static double differing(const unsigned *a, const unsigned *b, int n) {
  int d = 0; for (int i = 0; i < n; i++) d += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return (double)d / n;
}
static long vmhwm_kb(pid_t pid) {
  char path[64], line[256]; long v = -1; snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *f = fopen(path, "r"); if (!f) return -1;
  while (fgets(line, sizeof line, f)) if (!strncmp(line, "VmHWM:", 6)) v = atol(line + 6);
  fclose(f); return v;
}
int main(int argc, char **argv) {
  int settle = 2500, steps = 5, quiet = 400, gap = 300, burst = 0, period = 60, escape = 0, o; const char *key = NULL, *quit = "Escape";
  while ((o = getopt(argc, argv, "s:n:q:g:K:b:p:eE:")) != -1) switch (o) {
    case 's': settle = atoi(optarg); break; case 'n': steps = atoi(optarg); break;
    case 'q': quiet = atoi(optarg); break; case 'g': gap = atoi(optarg); break;
    case 'b': burst = atoi(optarg); break; case 'p': period = atoi(optarg); break; case 'e': escape = 1; break; case 'E': quit = optarg; break;
    case 'K': key = optarg; break; default: return 2; }
  if (optind >= argc || !key) { fprintf(stderr, "usage: see source\n"); return 2; }
  dpy = XOpenDisplay(NULL); if (!dpy) { fprintf(stderr, "no display\n"); return 1; }
  root = DefaultRootWindow(dpy); W = DisplayWidth(dpy, 0); H = DisplayHeight(dpy, 0);
  for (int k = 0; k < STRIPS; k++) {
    img[k] = XShmCreateImage(dpy, DefaultVisual(dpy, 0), DefaultDepth(dpy, 0), ZPixmap, NULL, &shm[k], W, 1);
    shm[k].shmid = shmget(IPC_PRIVATE, img[k]->bytes_per_line, IPC_CREAT | 0600);
    shm[k].shmaddr = img[k]->data = shmat(shm[k].shmid, 0, 0); shm[k].readOnly = False;
    XShmAttach(dpy, &shm[k]); shmctl(shm[k].shmid, IPC_RMID, 0);
  }
  KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(key)); if (!code) return 2;
  posix_spawn_file_actions_t fa; posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid; if (posix_spawnp(&pid, argv[optind], &fa, NULL, argv + optind, environ)) { perror("spawn"); return 1; }
  usleep(settle * 1000);
  int n = STRIPS * W; unsigned *before = malloc(n * 4), *cur = malloc(n * 4), *last = malloc(n * 4);
  if (burst > 0) {
    grab(last);
    double t0 = now_ms(), changed = t0, final = -1;
    int pressed = 0;
    for (;;) {
      double t = now_ms();
      if (pressed < burst && t >= t0 + pressed * (double)period) {
        XTestFakeKeyEvent(dpy, code, True, 0); XTestFakeKeyEvent(dpy, code, False, 0); XFlush(dpy);
        pressed++;
        if (pressed == burst && escape) break;
      }
      grab(cur); t = now_ms();
      if (differing(cur, last, n) > 0) { changed = t; final = t - t0; memcpy(last, cur, n * 4); }
      if (pressed == burst && t - changed > quiet && t - (t0 + (burst - 1) * (double)period) > quiet) break;
      if (t - t0 > 60000) break;
      usleep(2000);
    }
    if (escape) {
      KeyCode esc = XKeysymToKeycode(dpy, XStringToKeysym(quit));
      double te = now_ms(), gone = -1;
      XTestFakeKeyEvent(dpy, esc, True, 0); XTestFakeKeyEvent(dpy, esc, False, 0); XFlush(dpy);
      while (now_ms() - te < 60000) {
        if (waitpid(pid, NULL, WNOHANG) == pid) { gone = now_ms() - te; break; }
        usleep(1000);
      }
      printf("exit_ms=%.1f\n", gone); fflush(stdout);
      if (gone >= 0) return 0;
    } else {
      printf("burst_ms=%.1f\n", final); fflush(stdout);
    }
    kill(pid, SIGTERM); usleep(200000); kill(pid, SIGKILL); waitpid(pid, NULL, 0);
    return 0;
  }
  for (int s = 1; s <= steps; s++) {
    grab(before); memcpy(last, before, n * 4);
    double t0 = now_ms(), first = -1, final = -1, changed = t0;
    XTestFakeKeyEvent(dpy, code, True, 0); XTestFakeKeyEvent(dpy, code, False, 0); XFlush(dpy);
    for (;;) {
      grab(cur); double t = now_ms();
      if (first < 0 && differing(cur, before, n) >= 0.01) first = t - t0;
      if (differing(cur, last, n) > 0) { changed = t; final = t - t0; memcpy(last, cur, n * 4); }
      if (first >= 0 && t - changed > quiet) break;
      if (t - t0 > 15000) break;
      usleep(2000);
    }
    printf("step=%d first_ms=%.1f final_ms=%.1f\n", s, first, final); fflush(stdout);
    usleep(gap * 1000);
  }
  printf("vmhwm_kb=%ld\n", vmhwm_kb(pid));
  kill(pid, SIGTERM); usleep(200000); kill(pid, SIGKILL); waitpid(pid, NULL, 0);
  return 0;
}
