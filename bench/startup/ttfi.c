// SPDX-License-Identifier: MIT
/* ttfi.c - time to first image of an X11 viewer.
 * Spawns the viewer (t0 = just before posix_spawn) and polls the root window every INTERVAL us,
 * grabbing N full-width horizontal strips (XShmGetImage). Reports
 *   t_change: first poll where >=1% of sampled pixels differ from the pre-launch screen (window mapped / anything drawn)
 *   t_match : first poll where >=99.5% of sampled pixels are within TOL of the reference final frame
 * Capture mode (-c FILE) records the reference: spawn, wait SETTLE ms, grab, save, kill.
 * After a match (-k SECS): idle CPU of the viewer (utime+stime from /proc/PID/stat, all threads)
 * and of the X server (-x PID) over SECS seconds, then VmHWM/VmRSS of the viewer. Viewer is then
 * sent SIGTERM (SIGKILL after 2 s) by its PID.
 * usage: ttfi [-n strips] [-i interval_us] [-T timeout_ms] [-s settle_ms] [-k idle_s] [-x xserver_pid]
 *             [-F] (full-frame grabs instead of strips) [-d dump_dir] (-c ref_out | -m ref_in) -- viewer args...
 * -d DIR (measure mode, diagnostic): writes every poll whose samples differ from the previous poll as
 *   DIR/frame_NNN_<ms>.ppm (with -F: the half-resolution frame; otherwise the strips stacked), so the
 *   frames a viewer shows on its way to the final one can be looked at.
 * The viewer's stdout/stderr are appended to $TTFI_LOG (default /dev/null); stdin is /dev/null.
 * -p NEXT_REF -K KEYSYM (measure mode): after the report above, presses KEYSYM (XTest) and reports
 *   t_next_ms, from the key press until the screen matches NEXT_REF (the viewer's next photo).
 * If $TTFI_PIDFILE is set, the viewer's PID is written there right after the spawn (so a calling
 * script that is interrupted can end that one process by its PID).
 * build: gcc -O2 -o ttfi ttfi.c -lX11 -lXext -lXtst
 * A measuring instrument for benchmarks: the same way of timing works for any X11 program. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <time.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
extern char **environ;

static double now_ms(void){ struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec*1e3 + t.tv_nsec/1e6; }
static Display *dpy; static Window root; static int W, H, nstrip = 16, full = 0;
static XImage **img; static XShmSegmentInfo *shm; static int nimg;

static void setup(void){
  nimg = full ? 1 : nstrip;
  img = calloc(nimg, sizeof *img); shm = calloc(nimg, sizeof *shm);
  for (int k = 0; k < nimg; k++) {
    img[k] = XShmCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), DefaultDepth(dpy, DefaultScreen(dpy)),
                             ZPixmap, NULL, &shm[k], W, full ? H : 1);
    shm[k].shmid = shmget(IPC_PRIVATE, img[k]->bytes_per_line * img[k]->height, IPC_CREAT | 0600);
    shm[k].shmaddr = img[k]->data = shmat(shm[k].shmid, 0, 0); shm[k].readOnly = False;
    XShmAttach(dpy, &shm[k]); shmctl(shm[k].shmid, IPC_RMID, 0);
  }
  XSync(dpy, False);
}
/* grab into buf: nstrip*W (or sampled full frame) 32-bit pixels */
static int nsamp(void){ return full ? (W/2)*(H/2) : nstrip*W; }
static void grab(unsigned *buf){
  if (full) {
    XShmGetImage(dpy, root, img[0], 0, 0, AllPlanes);
    int n = 0; for (int y = 0; y < H; y += 2) for (int x = 0; x < W; x += 2)
      buf[n++] = ((unsigned*)(img[0]->data + y*img[0]->bytes_per_line))[x] & 0xffffff;
  } else {
    for (int k = 0; k < nstrip; k++) {
      int y = (int)((k + 0.5) * H / nstrip);
      XShmGetImage(dpy, root, img[k], 0, y, AllPlanes);
    }
    for (int k = 0; k < nstrip; k++) for (int x = 0; x < W; x++) buf[k*W + x] = ((unsigned*)img[k]->data)[x] & 0xffffff;
  }
}
static double frac_close(const unsigned *a, const unsigned *b, int n, int tol){
  int ok = 0;
  for (int i = 0; i < n; i++) {
    int d0 = abs((int)(a[i]&255) - (int)(b[i]&255)), d1 = abs((int)((a[i]>>8)&255) - (int)((b[i]>>8)&255)),
        d2 = abs((int)((a[i]>>16)&255) - (int)((b[i]>>16)&255));
    if (d0 <= tol && d1 <= tol && d2 <= tol) ok++;
  }
  return (double)ok / n;
}
static void dump(const char *dir, int k, double t, const unsigned *buf){
  char p[512]; snprintf(p, sizeof p, "%s/frame_%03d_%06.0fms.ppm", dir, k, t);
  int w = full ? W/2 : W, h = full ? (H+1)/2 : nstrip; FILE *f = fopen(p, "wb"); if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int i = 0; i < w*h && i < nsamp(); i++) { unsigned v = buf[i]; fputc((v>>16)&255, f); fputc((v>>8)&255, f); fputc(v&255, f); }
  fclose(f);
}
static long long proc_cpu_ticks(int pid){
  char p[64], b[2048]; snprintf(p, sizeof p, "/proc/%d/stat", pid);
  FILE *f = fopen(p, "r"); if (!f) return -1; size_t r = fread(b, 1, sizeof b - 1, f); fclose(f); b[r] = 0;
  char *s = strrchr(b, ')'); if (!s) return -1;
  long long ut, st; /* fields 14,15: after ')' comes field 3 */
  if (sscanf(s + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &ut, &st) != 2) return -1;
  return ut + st;
}
static long proc_status_kb(int pid, const char *key){
  char p[64], line[256]; snprintf(p, sizeof p, "/proc/%d/status", pid);
  FILE *f = fopen(p, "r"); if (!f) return -1; long v = -1;
  while (fgets(line, sizeof line, f)) if (!strncmp(line, key, strlen(key))) { v = atol(line + strlen(key) + 1); break; }
  fclose(f); return v;
}
static int load_ref(const char *path, unsigned *buf, int n){
  FILE *f = fopen(path, "rb"); int rn = 0; int ok = f && fread(&rn, 4, 1, f) == 1 && rn == n && fread(buf, 4, n, f) == (size_t)n;
  if (f) fclose(f);
  return ok;
}
/* Presses and releases the key, then polls until the screen matches want; ms from the press, -1 on timeout. */
static double time_key_to_match(const char *key, const unsigned *want, unsigned *cur, int n, int tol, int interval, int timeout){
  KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(key)); if (!code) return -1;
  double t0 = now_ms();
  XTestFakeKeyEvent(dpy, code, True, 0); XTestFakeKeyEvent(dpy, code, False, 0); XFlush(dpy);
  for (;;) {
    double g0 = now_ms(); grab(cur); double t = now_ms() - t0;
    if (frac_close(cur, want, n, tol) >= 0.995) return t;
    if (t > timeout) return -1;
    double el = now_ms() - g0; if (el * 1000 < interval) usleep((useconds_t)(interval - el * 1000));
  }
}
static pid_t spawn(char **argv){
  posix_spawn_file_actions_t fa; posix_spawn_file_actions_init(&fa);
  const char *log = getenv("TTFI_LOG"); if (!log || !*log) log = "/dev/null";
  posix_spawn_file_actions_addopen(&fa, 1, log, O_WRONLY|O_CREAT|O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid; if (posix_spawnp(&pid, argv[0], &fa, NULL, argv, environ)) { perror("spawn"); exit(1); }
  const char *pf = getenv("TTFI_PIDFILE");
  if (pf && *pf) { FILE *f = fopen(pf, "w"); if (f) { fprintf(f, "%d\n", (int)pid); fclose(f); } }
  return pid;
}
static void stop(pid_t pid){
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; i++) { if (waitpid(pid, NULL, WNOHANG) == pid) return; usleep(10000); }
  kill(pid, SIGKILL); waitpid(pid, NULL, 0);
}
int main(int argc, char **argv){
  int interval = 5000, timeout = 15000, settle = 4000, idle = 0, xpid = 0, tol = 8, o;
  const char *cap = NULL, *ref = NULL, *dumpdir = NULL, *next = NULL, *key = NULL;
  while ((o = getopt(argc, argv, "n:i:T:s:k:x:c:m:t:Fd:p:K:")) != -1) switch (o) {
    case 'p': next = optarg; break; case 'K': key = optarg; break;
    case 'n': nstrip = atoi(optarg); break; case 'i': interval = atoi(optarg); break;
    case 'T': timeout = atoi(optarg); break; case 's': settle = atoi(optarg); break;
    case 'k': idle = atoi(optarg); break; case 'x': xpid = atoi(optarg); break;
    case 'c': cap = optarg; break; case 'm': ref = optarg; break; case 't': tol = atoi(optarg); break;
    case 'F': full = 1; break; case 'd': dumpdir = optarg; break; default: return 2; }
  if (optind >= argc || (!cap && !ref)) { fprintf(stderr, "usage: see source\n"); return 2; }
  char **vargv = argv + optind;
  dpy = XOpenDisplay(NULL); if (!dpy) { fprintf(stderr, "no display\n"); return 1; }
  root = DefaultRootWindow(dpy); W = DisplayWidth(dpy, 0); H = DisplayHeight(dpy, 0);
  setup();
  int n = nsamp(); unsigned *base = malloc(n*4), *cur = malloc(n*4), *refb = malloc(n*4), *prev = malloc(n*4); int ndump = 0;
  if (cap) {
    pid_t pid = spawn(vargv); usleep(settle * 1000); grab(cur);
    FILE *f = fopen(cap, "wb"); fwrite(&n, 4, 1, f); fwrite(cur, 4, n, f); fclose(f);
    grab(base); printf("captured %d samples; stable over 2 grabs: %.4f\n", n, frac_close(cur, base, n, 0));
    stop(pid); return 0;
  }
  if (!load_ref(ref, refb, n)) { fprintf(stderr, "bad ref\n"); return 1; }
  unsigned *nextb = next ? malloc(n*4) : NULL;
  if (next && (!key || !load_ref(next, nextb, n))) { fprintf(stderr, "bad next ref or no key\n"); return 1; }
  grab(base);
  if (frac_close(base, refb, n, tol) >= 0.995) { fprintf(stderr, "screen already matches ref\n"); return 1; }
  long long xs0 = xpid ? proc_cpu_ticks(xpid) : 0; long hz0 = sysconf(_SC_CLK_TCK);
  memcpy(prev, base, n*4);
  double t0 = now_ms(); pid_t pid = spawn(vargv);
  double t_change = -1, t_match = -1, gsum = 0; int polls = 0, dead = 0;
  for (;;) {
    double g0 = now_ms(); grab(cur); double g1 = now_ms(); gsum += g1 - g0; polls++;
    double t = g1 - t0;
    if (t_change < 0 && frac_close(cur, base, n, 0) < 0.99) t_change = t;
    if (dumpdir && memcmp(cur, prev, n*4)) { dump(dumpdir, ndump++, t, cur); memcpy(prev, cur, n*4); }
    if (frac_close(cur, refb, n, tol) >= 0.995) { t_match = t; break; }
    if (t > timeout) break;
    if (waitpid(pid, NULL, WNOHANG) == pid) { dead = 1; break; }
    double el = now_ms() - g0; if (el * 1000 < interval) usleep((useconds_t)(interval - el * 1000));
  }
  long long vcpu = dead ? -1 : proc_cpu_ticks(pid), xs1 = xpid ? proc_cpu_ticks(xpid) : 0;
  printf("t_change_ms=%.1f t_match_ms=%.1f polls=%d grab_avg_ms=%.3f load_cpu_ms=%.0f xserver_load_cpu_ms=%.0f",
         t_change, t_match, polls, gsum / polls, vcpu < 0 ? -1.0 : 1000.0 * vcpu / hz0, xpid ? 1000.0 * (xs1 - xs0) / hz0 : -1.0);
  if (dead) printf(" viewer_exited=1");
  if (idle > 0 && t_match >= 0 && !dead) {
    usleep(1000000);                       /* settle 1 s after the image is up */
    long hz = sysconf(_SC_CLK_TCK);
    long long a = proc_cpu_ticks(pid), xa = xpid ? proc_cpu_ticks(xpid) : 0; double w0 = now_ms();
    usleep(idle * 1000000);
    long long b = proc_cpu_ticks(pid), xb = xpid ? proc_cpu_ticks(xpid) : 0; double w1 = now_ms();
    printf(" idle_cpu_pct=%.2f xserver_idle_cpu_pct=%.2f", 100.0 * (b - a) / hz / ((w1 - w0) / 1000),
           xpid ? 100.0 * (xb - xa) / hz / ((w1 - w0) / 1000) : -1.0);
  }
  if (!dead) printf(" vmhwm_kb=%ld vmrss_kb=%ld threads=%ld", proc_status_kb(pid, "VmHWM"), proc_status_kb(pid, "VmRSS"),
                    proc_status_kb(pid, "Threads"));
  if (next && t_match >= 0 && !dead) {
    usleep(300000);
    printf(" t_next_ms=%.1f", time_key_to_match(key, nextb, cur, n, tol, interval, timeout));
  }
  printf("\n"); fflush(stdout);
  if (!dead) stop(pid); else waitpid(pid, NULL, 0);
  return t_match >= 0 ? 0 : 3;
}
