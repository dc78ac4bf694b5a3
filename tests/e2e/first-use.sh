#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of what a new user meets first: ./run.sh and then ./run.sh FOLDER
# shows FOLDER, Escape leaves the chooser, the pointer keeps out of the photo, and keys
# typed through Wayland's virtual-keyboard protocol (wtype, on-screen keyboards) reach the
# viewer under a headless sway.
#
# usage: tests/e2e/first-use.sh BUILD-DIR
set -euo pipefail
trap 'echo "first use: unexpected failure at line $LINENO" >&2' ERR

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/../../scripts/harness.sh"
requires "first use" Xvfb xdotool sway wtype
for file in "$bin/glimmerdeck" "$bin/glimmerdeck-cursor" "$samples/01-halves.jpg"; do
  [ -e "$file" ] || { echo "first use: $file is missing; build first" >&2; exit 1; }
done

work_folder first-use
chmod 755 "$work"
# run.sh keeps its settings beside the build's program: put back what was there.
settings=$bin/glimmerdeck.cfg
[ -e "$settings" ] && mv "$settings" "$work/settings.before"
after_run() {
  rm -f "$settings"
  if [ -e "$work/settings.before" ]; then mv "$work/settings.before" "$settings"; fi
}
. "$(dirname "$0")/checks.sh"
start_xvfb 321 360 "$work/xvfb.log" || { echo "first use: no virtual X display" >&2; exit 1; }
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl
unset GLIMMERDECK_SCREEN WAYLAND_DISPLAY

window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1 || true; }
# ./run.sh checks its packages and its build before the viewer starts: on a loaded machine
# that alone can take the 10 s an X client gets here.
run_window() { timeout 60 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1 || true; }
# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or the time is up.
poll() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.05; done
  return 1
}
trace_has() { grep -Eq -- "$2" "$work/$1.out"; }

other=$work/other
mkdir "$other"
cp "$samples/02-landscape.jpg" "$other/holiday.jpg"

echo "== run.sh, then run.sh FOLDER"
# run NAME [ARGUMENT]: ./run.sh on the checks' build; pid in $run_pid.
run() {
  local name=$1
  shift
  GLIMMERDECK_RUN_BUILD=$build "$source_dir/run.sh" "$@" >"$work/$name.out" 2>&1 &
  run_pid=$!
  pids+=("$run_pid")
}
run first
wid=$(run_window "$run_pid")
title "$wid" "$samples/01-halves.jpg" "./run.sh shows the samples on a first start"
xdotool key Escape
expect_exit "$run_pid" 0 "Escape ends it"
run named "$other"
wid=$(run_window "$run_pid")
title "$wid" "$other/holiday.jpg" "./run.sh FOLDER afterwards shows FOLDER"
xdotool key Escape
expect_exit "$run_pid" 0 "Escape ends it"
run again
wid=$(run_window "$run_pid")
title "$wid" "$other/holiday.jpg" "./run.sh without a folder then shows the remembered FOLDER, not the samples"
xdotool key q
expect_exit "$run_pid" 0 "q ends it"

echo "== Escape leaves the chooser"
mkdir "$work/trip"
"$bin/glimmerdeck" "$work/trip" >"$work/chooser.out" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")
wid=$(window_of "$viewer_pid")
title "$wid" "Select folder to view" "a folder without photos opens the chooser"
xdotool key Escape
expect_exit "$viewer_pid" 1 "Escape leaves it, and the viewer ends with 1"

echo "== the pointer keeps out of the photo"
cursor() { [ "$("$bin/glimmerdeck-cursor")" = "$1" ]; }
"$bin/glimmerdeck" "$samples" >"$work/pointer.out" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")
wid=$(window_of "$viewer_pid")
title "$wid" "$samples/01-halves.jpg" "the viewer shows the samples"
xdotool mousemove 600 400
poll 5 cursor hidden && pass "the pointer hides when the mouse is still" || fail "the pointer is still drawn"
xdotool mousemove 700 500
poll 1 cursor shown && pass "and shows again when it moves" || fail "the moved pointer stays hidden"
poll 5 cursor hidden && pass "and hides again" || fail "the pointer stays drawn"
xdotool key Escape
expect_exit "$viewer_pid" 0 "Escape ends the viewer"

echo "== keys from a virtual keyboard under Wayland"
# sway will not run as root; it serves the root viewer through its socket's path.
runtime=$work/sway
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$runtime"
  as_user=(runuser -u nobody --)
fi
printf 'xwayland disable\noutput HEADLESS-1 resolution 640x480\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
"${as_user[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
socket_ready() { ls "$runtime"/wayland-[0-9] >/dev/null 2>&1; }
if poll 10 socket_ready; then
  export WAYLAND_DISPLAY
  WAYLAND_DISPLAY=$(ls "$runtime"/wayland-[0-9] | head -1)
  # A seat has a keyboard only while a keyboard exists: this one stays for the checks, as
  # an on-screen keyboard does.
  timeout 60 wtype -s 55000 &
  pids+=($!)
  env -u DISPLAY GLIMMERDECK_LOGMASK=2 stdbuf -oL "$bin/glimmerdeck" "$samples" >"$work/wayland.out" 2>&1 &
  viewer_pid=$!
  pids+=("$viewer_pid")
  poll 10 trace_has wayland 'WindowActivate$' && pass "the viewer runs under sway" ||
    fail "the viewer did not start under sway: $(cat "$work/wayland.out")"
  stepped() { wtype -k Right && poll 1 trace_has wayland 'DEBUG\*:Next'; }
  poll 5 stepped && pass "wtype -k Right shows the next photo" ||
    fail "wtype -k Right did nothing: $(tr '\n' '|' <"$work/wayland.out")"
  wtype -k q
  expect_exit "$viewer_pid" 0 "wtype -k q ends the viewer"
else
  fail "sway did not start: $(cat "$work/sway.log")"
fi

[ "$failures" -eq 0 ] || { echo "first use: $failures check(s) failed" >&2; exit 1; }
echo "first use: all checks passed"
