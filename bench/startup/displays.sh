#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Launch to first photo on the displays other than a plain X server, against feh in the
# same run (interleaved rounds, medians), timed by ttfi on a virtual 1920x1080 X screen:
#   wayland: the program on weston's kiosk shell (nested full size in the X screen,
#            DISPLAY unset), against feh on the same weston through XWayland
#   x11:     the program on the X screen with openbox, against feh there; with a second
#            build folder, that build's program too (the X11 start-up must not get slower)
#
# usage: bench/startup/displays.sh BUILD [BASELINE-BUILD] [ROUNDS]   (default rounds: 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
baseline=${2:-}
[ -n "$baseline" ] && baseline=$(cd "$baseline" && pwd)
rounds=${3:-7}
for target in startup-photo glimmerdeck imgdecmp aygshell; do
  [ -e "$build/bin/$target" ] || [ -e "$build/bin/$target.so" ] || cmake --build "$build" -j3 --target "$target" >/dev/null
done

work=$(mktemp -d /tmp/glimmerdeck-displays-bench.XXXXXX)
xvfb_pid="" pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -s "$work/viewer.pid" ]; then kill "$(cat "$work/viewer.pid")" 2>/dev/null || true; fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Each program from a folder of its own: no settings file of an earlier run changes it.
install_app() {  # install_app BUILD FOLDER
  mkdir -p "$2"
  cp "$1/bin/glimmerdeck" "$1/bin/"*.so "$2/"
}
install_app "$build" "$work/app"
[ -n "$baseline" ] && install_app "$baseline" "$work/base"
fresh() { rm -f "$work"/app/*.cfg "$work"/base/*.cfg; }

gcc -O2 -o "$work/ttfi" "$root/bench/startup/ttfi.c" -lX11 -lXext -lXtst
mkdir "$work/12mp"
"$build/bin/startup-photo" "$work/12mp/1.jpg" 4000 3000 0

. "$root/scripts/xvfb.sh"
start_xvfb 141 199 "$work/xvfb.log"
host=$DISPLAY
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config TTFI_PIDFILE=$work/viewer.pid
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl
unset GLIMMERDECK_SCREEN GLIMMERDECK_LOGMASK WAYLAND_DISPLAY
ttfi() { "$work/ttfi" -T 20000 "$@"; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }
median() { grep -E '^[0-9.]+$' "$1" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print -1; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME REFERENCE COMMAND...: one launch, its time to the reference frame in NAME.
measure() {
  local name=$1 reference=$2
  shift 2
  fresh
  ttfi -m "$reference" -- "$@" | field t_match_ms >>"$work/$name.ms" || true
}
reference() {  # reference FILE COMMAND...
  local file=$1
  shift
  fresh
  ttfi -s 3000 -c "$file" -- "$@" >/dev/null
}

echo "== wayland (weston kiosk shell, feh through XWayland)"
socket=glimmerdeck-bench-$$
weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --shell=kiosk-shell.so --xwayland \
  --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q 'xserver listening on display' "$work/weston.log" && break; sleep 0.05; done
xwayland=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.log")
sleep 0.5
wayland_app=(env -u DISPLAY WAYLAND_DISPLAY="$socket" "$work/app/glimmerdeck" "$work/12mp")
feh_xwayland=(env DISPLAY="$xwayland" feh -F -Z "$work/12mp/1.jpg")
reference "$work/wl-app.ref" "${wayland_app[@]}"
reference "$work/wl-feh.ref" "${feh_xwayland[@]}"
for round in $(seq "$rounds"); do
  measure wl-app "$work/wl-app.ref" "${wayland_app[@]}"
  measure wl-feh "$work/wl-feh.ref" "${feh_xwayland[@]}"
done
kill "${pids[@]}" 2>/dev/null || true
pids=()
sleep 0.5

echo "== x11 (openbox)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
reference "$work/x-app.ref" "$work/app/glimmerdeck" "$work/12mp"
reference "$work/x-feh.ref" feh -F -Z "$work/12mp/1.jpg"
[ -n "$baseline" ] && reference "$work/x-base.ref" "$work/base/glimmerdeck" "$work/12mp"
for round in $(seq "$rounds"); do
  measure x-app "$work/x-app.ref" "$work/app/glimmerdeck" "$work/12mp"
  [ -n "$baseline" ] && measure x-base "$work/x-base.ref" "$work/base/glimmerdeck" "$work/12mp"
  measure x-feh "$work/x-feh.ref" feh -F -Z "$work/12mp/1.jpg"
done

echo
echo "launch to first photo, 12 MP JPEG on 1920x1080, medians of $rounds rounds (ms)"
printf '%-34s %8s %8s %7s\n' measure program feh ratio
row() { awk -v n="$1" -v m="$2" -v y="$3" 'BEGIN { printf "%-34s %8.1f %8.1f %7.2f\n", n, m, y, (y > 0 ? m / y : 0) }'; }
row "wayland: weston kiosk" "$(median "$work/wl-app.ms")" "$(median "$work/wl-feh.ms")"
row "x11: this build" "$(median "$work/x-app.ms")" "$(median "$work/x-feh.ms")"
[ -n "$baseline" ] && row "x11: baseline build" "$(median "$work/x-base.ms")" "$(median "$work/x-feh.ms")"
exit 0
