#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of what the desktop hands the viewer, on virtual X displays: a photo
# named on the command line, a second start that hands its photo to the first, one
# viewer per display, the keys and wheel people press, the options, and a trace log that
# reaches a file line by line.
#
# usage: tests/e2e/desktop.sh BUILD-DIR
set -euo pipefail
trap 'echo "desktop e2e: unexpected failure at line $LINENO" >&2' ERR

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
. "$(dirname "$0")/../../scripts/harness.sh"
requires "desktop e2e" Xvfb xdotool xdpyinfo import convert
[ -e "$bin/glimmerdeck" ] && [ -e "$samples/01-halves.jpg" ] || { echo "desktop e2e: build first" >&2; exit 1; }

work_folder desktop
. "$(dirname "$0")/checks.sh"
start_xvfb 141 170 "$work/xvfb-a.log" || { echo "desktop e2e: no virtual X display" >&2; exit 1; }
pids+=("$xvfb_pid")
display_a=$DISPLAY

# Every run gets its own channel folder, so no other process can answer for its classes.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl GLIMMERDECK_SCREEN=240x320
unset WAYLAND_DISPLAY

# A program folder of its own, so the checks own its settings file; photos in a folder
# whose name has a blank.
prog=$work/prog
mkdir "$prog"
cp "$bin/glimmerdeck" "$bin/libplatform.so" "$bin/imgdecmp.so" "$bin/aygshell.so" "$prog/"
settings=$prog/glimmerdeck.cfg
photos="$work/My Photos"
cp -r "$samples" "$photos"
mv "$photos/03-portrait.jpg" "$photos/03-Portrait.JPG"

# viewer NAME [ARGUMENT...]: starts the viewer with its trace of level 2 going straight to
# $work/NAME.out (no stdbuf: the program itself writes it line by line); pid in $viewer_pid.
viewer() {
  local name=$1
  shift
  GLIMMERDECK_LOGMASK=2 "$prog/glimmerdeck" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  viewer_pid=$!
  pids+=("$viewer_pid")
}

window_of() { xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1 || true; }


# second DESCRIPTION ARGUMENT...: a second start, which must end at once with 0.
second() {
  local what=$1 status=0
  shift
  GLIMMERDECK_LOGMASK=2 timeout -k 2 20 "$prog/glimmerdeck" "$@" >"$work/second.out" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && grep -q 'Activating previous instance' "$work/second.out"; then
    pass "$what"
  else
    fail "$what: status $status, $(cat "$work/second.out")"
  fi
}

# shows WINDOW X Y R G B: whether (within 3 s) the window's pixel is about that colour.
shows() {
  local got want=($4 $5 $6) i d ok
  for _ in $(seq 30); do
    import -window "$1" "$work/shot.png"
    got=($(convert "$work/shot.png" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:))
    ok=yes
    for i in 0 1 2; do
      d=$((got[i] - want[i]))
      [ "${d#-}" -le 40 ] || ok=no
    done
    [ "$ok" = yes ] && return 0
    sleep 0.1
  done
  return 1
}


echo "== options"
for case in "--help|0|^Usage: glimmerdeck|" "--version|0|^glimmerdeck [0-9]|" \
  "-x|2||^glimmerdeck: unknown option '-x'$"; do
  IFS='|' read -r option want out err <<<"$case"
  status=0
  env -u DISPLAY "$prog/glimmerdeck" "$option" >"$work/option.out" 2>"$work/option.err" || status=$?
  if [ "$status" -eq "$want" ] && { [ -z "$out" ] || grep -Eq -- "$out" "$work/option.out"; } &&
    { [ -z "$err" ] || grep -Eq -- "$err" "$work/option.err"; } && [ ! -e "$settings" ]; then
    pass "$option ends with $want without a display"
  else
    fail "$option: status $status, '$(cat "$work/option.out" "$work/option.err" | head -3)'"
  fi
done

echo "== a photo on the command line"
printf '<Config>\n <Photos Folder="%s" />\n <SlideShow TimeOut="0" />\n</Config>\n' "$samples" >"$settings"
pushd "$photos" >/dev/null
viewer photo 03-Portrait.JPG
popd >/dev/null
wid=$(window_of "$viewer_pid")
title "$wid" "$photos/03-Portrait.JPG" "a relative photo in any case is shown first, whatever folder is remembered"
grep -q "Folder=\"$photos\"" "$settings" && pass "its folder is remembered whole" ||
  fail "the settings hold: $(cat "$settings")"
grep -q 'WindowActivate$' "$work/photo.out" && pass "the trace log reaches its file while the viewer runs" ||
  fail "the trace log file holds: '$(cat "$work/photo.out")'"

echo "== keys and the wheel"
steps=(
  "Right|$photos/04-rings.jpg|Right shows the next photo"
  "Left|$photos/03-Portrait.JPG|Left the previous"
  "space|$photos/04-rings.jpg|Space the next"
  "BackSpace|$photos/03-Portrait.JPG|BackSpace the previous"
  "Next|$photos/04-rings.jpg|Page Down the next"
  "Prior|$photos/03-Portrait.JPG|Page Up the previous"
  "End|$photos/06-landscape.gif|End the last"
  "Home|$photos/01-halves.jpg|Home the first"
  "wheel-down|$photos/02-landscape.jpg|the wheel towards the user the next"
  "wheel-up|$photos/01-halves.jpg|the wheel away from the user the previous"
)
for step in "${steps[@]}"; do
  IFS='|' read -r action want what <<<"$step"
  case $action in
    wheel-down) xdotool mousemove --window "$wid" 120 160 click 5 ;;
    wheel-up) xdotool mousemove --window "$wid" 120 160 click 4 ;;
    *) xdotool key "$action" ;;
  esac
  title "$wid" "$want" "$what"
done

echo "== a second start on the same display"
second "a second start with a photo ends with 0" "$samples/04-rings.jpg"
title "$wid" "$samples/04-rings.jpg" "the first viewer shows the photo handed to it"
grep -q "Folder=\"$samples\"" "$settings" && pass "and remembers its folder" ||
  fail "the settings hold: $(cat "$settings")"
from=$(wc -l <"$work/photo.out")
second "a second start with a folder ends with 0" "$photos"
line_since "$work/photo.out" "$from" 'Brought forward by another start$' &&
  pass "the first viewer hears it" || fail "the first viewer did not hear the second start"
title "$wid" "$samples/04-rings.jpg" "a folder only brings the first viewer forward"
second "a second start with no argument ends with 0"
pushd "$photos" >/dev/null
second "a second start with a relative photo ends with 0" 05-bars.bmp
popd >/dev/null
title "$wid" "$photos/05-bars.bmp" "the first viewer shows it"

echo "== one viewer per display"
first_pid=$viewer_pid
start_xvfb $((${display_a#:} + 1)) 170 "$work/xvfb-b.log" || { echo "desktop e2e: no second X display" >&2; exit 1; }
pids+=("$xvfb_pid")
display_b=$DISPLAY
viewer other "$samples/02-landscape.jpg"
wid_b=$(window_of "$viewer_pid")
if [ -n "$wid_b" ]; then pass "a start on a second display gets its own viewer"; else fail "no viewer on $display_b"; fi
title "$wid_b" "$samples/02-landscape.jpg" "which shows its photo"
DISPLAY=$display_a title "$wid" "$photos/05-bars.bmp" "while the first display's viewer keeps its own"
second "a second start on the second display hands over there" "$samples/01-halves.jpg"
title "$wid_b" "$samples/01-halves.jpg" "the second display's viewer shows it"
# The landscape photo turned to the portrait screen: its blue half at the top, red below.
shows "$wid_b" 120 60 30 40 220 && shows "$wid_b" 120 260 220 30 30 &&
  pass "the handed photo is on that display's screen" || fail "the handed photo is not on the screen"
xdotool key q
expect_exit "$viewer_pid" 0 "q ends a viewer with 0"
export DISPLAY=$display_a
title "$wid" "$photos/05-bars.bmp" "the first display's viewer is untouched"
xdotool key q
expect_exit "$first_pid" 0 "and q ends it with 0"

if [ "$failures" -ne 0 ]; then
  echo "desktop e2e: $failures check(s) failed" >&2
  exit 1
fi
echo "desktop e2e: all checks passed"
