#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the displays a photo frame runs on: the viewer under weston
# (Wayland, kiosk and desktop shells, nested in a virtual X server, DISPLAY unset for the
# viewer), an X screen that changes size (Xephyr's RandR), and a minimised first
# instance brought back by a second start (openbox on Xvfb).
#
# usage: tests/e2e/displays.sh BUILD-DIR
set -euo pipefail
trap 'echo "displays: unexpected failure at line $LINENO" >&2' ERR

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
. "$(dirname "$0")/../../scripts/harness.sh"
requires displays Xvfb Xephyr weston openbox xdotool xrandr xwininfo import convert
[ -x "$bin/glimmerdeck" ] && [ -e "$samples/01-halves.jpg" ] || { echo "displays: build first" >&2; exit 1; }

work_folder displays
. "$(dirname "$0")/checks.sh"
start_xvfb 241 280 "$work/xvfb.log" || { echo "displays: no virtual X display" >&2; exit 1; }
host=$DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl
unset GLIMMERDECK_SCREEN WAYLAND_DISPLAY

prog=$work/prog
mkdir "$prog"
cp "$bin/glimmerdeck" "$bin/libplatform.so" "$bin/imgdecmp.so" "$bin/aygshell.so" "$prog/"

# viewer NAME [ENV=VALUE...]: the viewer on the samples with its trace (levels 2 and 4) in
# $work/NAME.out; pid in $viewer_pid.
viewer() {
  local name=$1
  shift
  env "$@" GLIMMERDECK_LOGMASK=6 stdbuf -oL "$prog/glimmerdeck" "$samples" >"$work/$name.out" 2>"$work/$name.err" &
  viewer_pid=$!
  pids+=("$viewer_pid")
}

# check NAME REGEX DESCRIPTION: waits (at most 10 s) for a line of the viewer's trace.
check() {
  for _ in $(seq 200); do
    grep -Eq -- "$2" "$work/$1.out" && { pass "$3"; return 0; }
    sleep 0.05
  done
  fail "$3 (no line matching '$2'; printed: $(tr '\n' '|' <"$work/$1.out") $(cat "$work/$1.err"))"
}
count() { grep -Ec -- "$2" "$work/$1.out" || true; }

# seen DISPLAY WINDOW DESCRIPTION X Y R G B [X Y R G B...]: shoots the window (at most 3 s)
# until every point has about its colour.
seen() {
  local display=$1 window=$2 what=$3 shot=$work/shot.png
  shift 3
  local points=("$@") ok i
  for _ in $(seq 30); do
    DISPLAY=$display import -window "$window" "$shot" 2>/dev/null || true
    ok=yes
    for ((i = 0; i < ${#points[@]}; i += 5)); do
      near "$(pixel "$shot" "${points[i]}" "${points[i + 1]}" 2>/dev/null)" "${points[@]:i+2:3}" || { ok=no; break; }
    done
    [ "$ok" = yes ] && { pass "$what"; return 0; }
    sleep 0.1
  done
  fail "$what: pixel ${points[i]},${points[i + 1]} is ($(pixel "$shot" "${points[i]}" "${points[i + 1]}")), wanted about (${points[*]:i+2:3})"
}
stop() {  # stop PID: ends a process of the checks and waits for it
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
free_display() {  # the first free X display number from $1
  local n
  for n in $(seq "$1" $(($1 + 40))); do
    [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && { echo "$n"; return; }
  done
}

# weston_nested NAME SHELL [OPTION...]: weston nested in the host X server, 640x480, its
# socket in $wayland; the pid in $weston_pid, its X window in $weston_window.
weston_nested() {
  local socket=glimmerdeck-$1-$$ name=$1 shell=$2
  shift 2
  DISPLAY=$host weston --backend=x11-backend.so --use-pixman --width=640 --height=480 --shell="$shell" \
    --socket="$socket" --idle-time=0 "$@" >"$work/$name-weston.log" 2>&1 &
  weston_pid=$!
  pids+=("$weston_pid")
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.05; done
  weston_window=$(DISPLAY=$host xdotool search --sync --class '^Weston Compositor$' | tail -1)
  wayland=$socket
}

echo "== Wayland: weston's kiosk shell"
weston_nested kiosk kiosk-shell.so
viewer kiosk -u DISPLAY WAYLAND_DISPLAY="$wayland"
check kiosk 'Present path: streaming texture \(.*\), wayland video driver$' "the viewer presents through a texture on Wayland"
check kiosk 'WindowResize 640x480$' "the main window takes the output's size"
seen "$host" "$weston_window" "the photo fills the output: red half left, blue half right" \
  4 4 220 30 30  160 240 220 30 30  480 240 30 40 220  635 475 30 40 220
DISPLAY=$host xdotool mousemove --window "$weston_window" 630 240 click 1
check kiosk 'DEBUG\*:Next$' "a tap on the right edge shows the next photo"
# The keys go where the pointer is (Xvfb's focus follows it): taking the X focus instead
# makes weston take the keyboard from the viewer and, at times, never give it back.
DISPLAY=$host xdotool key Up
check kiosk 'DEBUG\*:Prev$' "Up shows the previous photo"
seen "$host" "$weston_window" "the first photo is back on the screen" 160 240 220 30 30
DISPLAY=$host xdotool key Escape
for _ in $(seq 100); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.05; done
status=0
# A viewer that missed the key must not hold the run.
if kill -0 "$viewer_pid" 2>/dev/null; then
  fail "Escape did not end the viewer"
  stop "$viewer_pid"
else
  wait "$viewer_pid" || status=$?
  [ "$status" -eq 0 ] && pass "Escape ends the viewer with 0" || fail "viewer exit status $status"
fi
[ ! -s "$work/kiosk.err" ] && pass "nothing on standard error" || fail "standard error: $(cat "$work/kiosk.err")"
stop "$weston_pid"

echo "== Wayland: weston's desktop shell, with its panel"
weston_nested desktop desktop-shell.so
viewer desktop -u DISPLAY WAYLAND_DISPLAY="$wayland"
check desktop 'WindowResize 640x480$' "the main window takes the whole output"
# The panel sits along the top: full screen covers it.
seen "$host" "$weston_window" "the photo is above the panel, over the whole output" \
  4 4 220 30 30  200 10 220 30 30  635 4 30 40 220  635 475 30 40 220
stop "$viewer_pid"
stop "$weston_pid"

echo "== Wayland: an output of scale 2"
weston_nested hidpi kiosk-shell.so --scale=2
viewer hidpi -u DISPLAY WAYLAND_DISPLAY="$wayland"
check hidpi 'WindowResize 1280x960$' "the screen has the output's real pixels, not half of them"
seen "$host" "$weston_window" "the photo fills the output" 8 480 220 30 30  1270 480 30 40 220
stop "$viewer_pid"
stop "$weston_pid"

echo "== X11: the screen changes size"
n=$(free_display 281)
DISPLAY=$host Xephyr ":$n" -screen 640x480 -resizeable -nolisten tcp >"$work/xephyr.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
viewer xrandr -u WAYLAND_DISPLAY DISPLAY=":$n"
check xrandr 'Present path: window surface, x11 video driver$' "X11 keeps the window surface"
check xrandr 'WindowResize 640x480$' "the viewer starts at 640x480"
seen ":$n" root "the photo fills 640x480" 4 240 220 30 30  635 240 30 40 220
DISPLAY=":$n" xrandr -s 800x600 2>/dev/null
check xrandr 'WindowResize 800x600$' "after xrandr -s 800x600 the main window hears the new size"
seen ":$n" root "the photo is fitted to 800x600" 4 300 220 30 30  795 300 30 40 220  795 595 30 40 220
DISPLAY=":$n" xrandr -s 640x480 2>/dev/null
for _ in $(seq 100); do [ "$(count xrandr 'WindowResize 640x480$')" -ge 2 ] && break; sleep 0.05; done
[ "$(count xrandr 'WindowResize 640x480$')" -ge 2 ] && pass "and back at 640x480" || fail "no resize back to 640x480"
seen ":$n" root "the photo is fitted to 640x480 again" 4 240 220 30 30  635 240 30 40 220
stop "$viewer_pid"

echo "== a minimised first instance comes back"
DISPLAY=$host openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
  DISPLAY=$host xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
viewer first -u WAYLAND_DISPLAY DISPLAY="$host" GLIMMERDECK_SCREEN=320x240
check first 'WindowActivate$' "the first instance starts"
wid=$(DISPLAY=$host xdotool search --sync --onlyvisible --pid "$viewer_pid" | head -1)
DISPLAY=$host xdotool windowminimize --sync "$wid"
check first 'WindowDeActivate$' "minimising deactivates the main window"
before=$(count first 'WindowActivate$')
status=0
env -u WAYLAND_DISPLAY DISPLAY="$host" timeout 20 "$prog/glimmerdeck" "$samples" >"$work/second.out" 2>&1 || status=$?
[ "$status" -eq 0 ] && pass "the second start ends with 0" || fail "second start: status $status, $(cat "$work/second.out")"
for _ in $(seq 100); do [ "$(count first 'WindowActivate$')" -gt "$before" ] && break; sleep 0.05; done
[ "$(count first 'WindowActivate$')" -gt "$before" ] && pass "the first instance is activated again" ||
  fail "the first instance was not activated"
state=$(DISPLAY=$host xwininfo -id "$wid" | sed -nE 's/.*Map State: (.*)/\1/p')
[ "$state" = IsViewable ] && pass "its display window is restored" || fail "map state after the second start: $state"
stop "$viewer_pid"

if [ "$failures" -eq 0 ]; then echo "displays: all checks passed"; else echo "displays: $failures failed" >&2; exit 1; fi
