#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks on the real display backend: starts a virtual X server, runs the demo
# program (the platform's own checks) and then the viewer on the generated sample photos
# through SDL, drives them with xdotool, and checks what they printed, their titles, the
# settings file, their exit statuses and what the X screen shows.
#
# usage: tests/e2e/run.sh BUILD-DIR
set -euo pipefail
trap 'echo "e2e: unexpected failure at line $LINENO" >&2' ERR

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
. "$(dirname "$0")/../../scripts/harness.sh"
requires e2e Xvfb xdotool import convert compare xdpyinfo xwininfo
for file in "$bin/glimmerdeck" "$bin/glimmerdeck-demo" "$bin/glimmerdeck-xclose" "$bin/glimmerdeck-cursor" \
  "$samples/01-halves.jpg"; do
  [ -e "$file" ] || { echo "e2e: $file is missing; build first" >&2; exit 1; }
done

work_folder e2e
. "$(dirname "$0")/checks.sh"
start_xvfb 87 140 "$work/xvfb.log" || { echo "e2e: no virtual X display" >&2; exit 1; }

# Every run gets its own channel folder, so no other process can answer for its classes.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl
unset GLIMMERDECK_SCREEN

# start NAME [ENV=VALUE...]: runs the demo on the samples in the background; its output
# goes to $work/NAME.out, its pid to $demo_pid.
start() {
  local name=$1
  shift
  env "$@" "$bin/glimmerdeck-demo" "${folder:-$samples}" >"$work/$name.out" 2>"$work/$name.err" &
  demo_pid=$!
  pids+=("$demo_pid")
}

# expect NAME REGEX [SECONDS]: waits until the demo's output has a line matching REGEX.
expect() {
  local name=$1 pattern=$2 seconds=${3:-10}
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do
    grep -Eq -- "$pattern" "$work/$name.out" && return 0
    sleep 0.05
  done
  echo "--- $name printed:" >&2
  cat "$work/$name.out" "$work/$name.err" >&2
  return 1
}

check() {  # check NAME REGEX DESCRIPTION [SECONDS]
  if expect "$1" "$2" "${4:-10}"; then pass "$3"; else fail "$3 (no line matching '$2')"; fi
}

# What the demo printed after its first FROM lines; mark NAME gives FROM for now.
mark() { wc -l <"$work/$1.out"; }
since() { tail -n +"$(($2 + 1))" "$work/$1.out"; }
check_since() {  # check_since NAME FROM REGEX DESCRIPTION [COUNT]: COUNT such lines (default 1) after FROM
  local count=${5:-1}
  for _ in $(seq 200); do
    [ "$(since "$1" "$2" | grep -Ec -- "$3")" -ge "$count" ] && { pass "$4"; return; }
    sleep 0.05
  done
  fail "$4 (not $count line(s) matching '$3'; printed: $(since "$1" "$2" | tr '\n' '|'))"
}

# The main window's X id of the demo process.
window_of() {
  xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1 || true
}

# pixel WINDOW X Y: "R G B" of a pixel of the window's contents on the X screen.
shot() { import -window "$1" "$2"; }
# shot_until WINDOW FILE CHECK...: shoots the window into FILE until CHECK FILE holds, for at
# most 5 s, so a loaded machine is waited for instead of failing a fixed pause.
shot_until() {
  local window=$1 file=$2
  shift 2
  for _ in $(seq 50); do
    shot "$window" "$file"
    "$@" "$file" && return 0
    sleep 0.1
  done
  return 1
}
expect_colour() {  # expect_colour FILE X Y R G B DESCRIPTION
  local got
  got=$(pixel "$1" "$2" "$3")
  if near "$got" "$4" "$5" "$6"; then pass "$7"; else fail "$7: pixel $2,$3 is ($got), wanted about ($4 $5 $6)"; fi
}

# settled WINDOW FILE X Y R G B: shoots the window into FILE until (at most 3 s) the pixel
# is about that colour: a picture reaches the display when the program next waits.
settled() {
  for _ in $(seq 30); do
    shot "$1" "$2"
    near "$(pixel "$2" "$3" "$4")" "$5" "$6" "$7" && return 0
    sleep 0.1
  done
}

# differing A.png B.png: how many pixels of the screen's middle differ between two shots.
differing() {
  convert "$1" -crop 600x300+660+390 +repage "$work/a.png"
  convert "$2" -crop 600x300+660+390 +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1 || true
}

# lit FILE: how many pixels of a shot are not black.
lit() { convert "$1" -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:; }


echo "== full screen"
start full
check full '^ready hwnd=[0-9]+ screen=1920x1080$' "the screen is the display's size"
main=$(sed -nE 's/^ready hwnd=([0-9]+).*/\1/p' "$work/full.out")
wid=$(window_of "$demo_pid")
geometry=$(xdotool getwindowgeometry --shell "$wid" | tr '\n' ' ')
case "$geometry" in
  *X=0*Y=0*WIDTH=1920*HEIGHT=1080*) pass "the display window covers the whole X screen" ;;
  *) fail "full-screen window geometry: $geometry" ;;
esac
check full 'photo .*/01-halves.jpg effect 0$' "the first photo is shown"
[ "$(xdotool getwindowname "$wid")" = "Glimmerdeck demo" ] && pass "the display's title is the active window's text" ||
  fail "display title: $(xdotool getwindowname "$wid")"
settled "$wid" "$work/full.png" 720 600 220 30 30
expect_colour "$work/full.png" 720 600 220 30 30 "the photo's red half is on the X screen"
expect_colour "$work/full.png" 1200 600 30 40 220 "the photo's blue half is on the X screen"

echo "== taps, a drag, keys and the wheel"
xdotool mousemove 700 700 click 1
check full "^pendown 700,700 hwnd=$main$" "a tap on the photo reaches the main window"
check full "^tap 700,700 hwnd=$main$" "the pen-up reaches the main window"
check full 'photo .*/02-landscape.jpg effect 39$' "a tap brings the next photo with a transition"
label=($(sed -nE 's/^label hwnd=[0-9]+ rect=([0-9-]+),([0-9-]+),.*/\1 \2/p' "$work/full.out"))
button=($(sed -nE 's/^button hwnd=[0-9]+ rect=([0-9-]+),([0-9-]+),([0-9-]+),([0-9-]+)/\1 \2 \3 \4/p' "$work/full.out"))
xdotool mousemove $((label[0] + 5)) $((label[1] + 5)) click 1
check full "^tap $((label[0] + 5)),$((label[1] + 5)) hwnd=$main$" "a tap on a plain label falls through to the window under it"
check full 'photo .*/03-portrait.jpg effect 39$' "the next photo after the label tap"
bx=$(((button[0] + button[2]) / 2))
by=$(((button[1] + button[3]) / 2))
xdotool mousemove 400 500 mousedown 1 mousemove 600 500 mousemove "$bx" "$by" mouseup 1
check full "^pendown 400,500 hwnd=$main$" "a drag starts on the main window"
check full "^tap $bx,$by hwnd=$main$" "a drag ending on the button ends on the window where it began"
check full 'photo .*/04-rings.jpg effect 39$' "a portrait JPEG is shown"
grep -q '^command' "$work/full.out" && fail "a drag that ended on the button clicked it"
xdotool key --delay 30 a z 0 7 F1 F5 F12 Home End Prior Next Insert Delete Tab BackSpace Up Down KP_Enter
check full '^key 13$' "keys arrive"
keys=$(sed -nE 's/^key ([0-9]+)$/\1/p' "$work/full.out" | tr '\n' ' ')
want="65 90 48 55 112 116 123 36 35 33 34 45 46 9 8 38 40 13 "
[ "$keys" = "$want" ] && pass "keys carry their virtual-key codes" || fail "keys: $keys, wanted $want"
xdotool key Right
check full '^key 39$' "Right is 39"
check full 'photo .*/05-bars.bmp effect 39$' "Right brings the next photo, a BMP"
xdotool click 4 click 5
check full '^wheel 120$' "the wheel away from the user is +120"
check full '^wheel -120$' "the wheel toward the user is -120"

echo "== message box"
shot "$wid" "$work/before-box.png"
xdotool key m
check full '^messagebox open$' "M opens the message box"
box_drawn() { [ "$(differing "$work/before-box.png" "$1")" -gt 5000 ] 2>/dev/null; }
shot_until "$wid" "$work/box.png" box_drawn || true
changed=$(differing "$work/before-box.png" "$work/box.png")
[ "$changed" -gt 5000 ] 2>/dev/null && pass "the message box is drawn on the screen" ||
  fail "the message box did not appear ($changed pixels changed)"
xdotool key Return
check full '^messagebox closed 1$' "Return closes the message box with IDOK"
box_gone() { [ "$(differing "$work/before-box.png" "$1")" -lt 200 ] 2>/dev/null; }
shot_until "$wid" "$work/after-box.png" box_gone || true
changed=$(differing "$work/before-box.png" "$work/after-box.png")
[ "$changed" -lt 200 ] 2>/dev/null && pass "what the box covered is painted again" ||
  fail "the screen under the box was not restored ($changed pixels differ)"

echo "== idle"
idle "$demo_pid" 3 2 && pass "idle for 3 s costs $idle_ticks clock ticks of CPU" ||
  fail "the idle process used at least $idle_ticks clock ticks of CPU in every 3 s"

echo "== single instance"
xdotool key w
check full '^panel hwnd=' "a second top-level window opens"
check full "^activate 0 hwnd=$main$" "the main window loses activation to it"
[ "$(xdotool getwindowname "$wid")" = "Panel" ] && pass "the title follows the activation" ||
  fail "display title with the panel active: $(xdotool getwindowname "$wid")"
before_lines=$(wc -l <"$work/full.out")
second_status=0
timeout -k 2 20 "$bin/glimmerdeck-demo" "$samples" >"$work/second.out" 2>"$work/second.err" || second_status=$?
grep -Eq '^found previous instance hwnd=[0-9]+$' "$work/second.out" &&
  pass "a second process finds the first one's window class" || fail "second process: $(cat "$work/second.out")"
grep -q '^activated previous instance 1$' "$work/second.out" &&
  pass "the second process brings the first forward" || fail "second process: $(cat "$work/second.out")"
[ "$second_status" -eq 0 ] && pass "the second process ends with 0" || fail "second process exit status $second_status"
activated=no
for _ in $(seq 100); do
  if tail -n +"$((before_lines + 1))" "$work/full.out" | grep -q "^activate 1 hwnd=$main$"; then activated=yes; break; fi
  sleep 0.05
done
[ "$activated" = yes ] && pass "the first process activates its main window on request" ||
  fail "the first process did not activate its window: $(tail -n +"$((before_lines + 1))" "$work/full.out")"

echo "== closing the display window"
"$bin/glimmerdeck-xclose" "$wid"
check full "^close hwnd=$main$" "closing the display window sends WM_CLOSE"
check full '^exit 0$' "the program ends through WM_CLOSE and WM_DESTROY"
expect_exit "$demo_pid" 0 "the process exits with 0"
# The channel keeps a folder per display; no socket may stay in them.
[ -z "$(find "$XDG_RUNTIME_DIR/glimmerdeck" -type s 2>/dev/null)" ] && pass "the channel's sockets are gone" ||
  fail "sockets left behind: $(find "$XDG_RUNTIME_DIR/glimmerdeck" -type s)"

echo "== window of GLIMMERDECK_SCREEN, the Quit button"
start windowed GLIMMERDECK_SCREEN=640x480
check windowed '^ready hwnd=[0-9]+ screen=640x480$' "GLIMMERDECK_SCREEN sets the screen size"
wid=$(window_of "$demo_pid")
geometry=$(xdotool getwindowgeometry --shell "$wid" | tr '\n' ' ')
case "$geometry" in
  *WIDTH=640*HEIGHT=480*) pass "the display window is 640x480" ;;
  *) fail "windowed geometry: $geometry" ;;
esac
check windowed 'photo .*/01-halves.jpg effect 0$' "the first photo is shown in the window"
shot "$wid" "$work/windowed.png"
expect_colour "$work/windowed.png" 160 300 220 30 30 "the red half fills the window's left"
expect_colour "$work/windowed.png" 480 300 30 40 220 "the blue half fills the window's right"
# A window the user resizes resizes the screen, as a turned device would: pen positions
# stay those of the screen.
from=$(mark windowed)
xdotool windowsize "$wid" 320 240
check_since windowed "$from" "^size 320x240 hwnd=[0-9]+$" "the main window takes the resized window's size"
xdotool mousemove --window "$wid" 80 60 click 1
check windowed "^tap 80,60 hwnd=[0-9]+$" "a tap in the resized window lands on the same point of the screen"
check windowed 'photo .*/02-landscape.jpg effect 39$' "the resized window's tap brings the next photo"
from=$(mark windowed)
xdotool windowsize "$wid" 640 480
check_since windowed "$from" "^size 640x480 hwnd=[0-9]+$" "and its size again when the window is put back"
button=($(sed -nE 's/^button hwnd=[0-9]+ rect=([0-9-]+),([0-9-]+),([0-9-]+),([0-9-]+)/\1 \2 \3 \4/p' "$work/windowed.out"))
xdotool mousemove --window "$wid" $(((button[0] + button[2]) / 2)) $(((button[1] + button[3]) / 2)) click 1
check windowed '^command BN_CLICKED id=1$' "the Quit button sends WM_COMMAND(BN_CLICKED)"
check windowed '^exit 0$' "the button ends the program"
expect_exit "$demo_pid" 0 "the process exits with 0"

echo "== the display's focus"
start focus GLIMMERDECK_SCREEN=640x480
check focus 'photo .*/01-halves.jpg effect 0$' "the demo starts in a window"
main=$(sed -nE 's/^ready hwnd=([0-9]+).*/\1/p' "$work/focus.out")
wid=$(window_of "$demo_pid")
root=$(xwininfo -root | sed -nE 's/.*Window id: (0x[0-9a-f]+).*/\1/p')
from=$(mark focus)
xdotool windowfocus "$root"  # another X client takes the focus
check_since focus "$from" "^activate 0 hwnd=$main$" "the main window is deactivated when the display loses the focus"
xdotool windowfocus --sync "$wid"
check_since focus "$from" "^activate 1 hwnd=$main$" "and activated again when the focus comes back"
from=$(mark focus)
xdotool windowunmap --sync "$wid"  # hidden: the focus goes with it
check_since focus "$from" "^activate 0 hwnd=$main$" "hiding the display window deactivates the main window"
xdotool windowmap --sync "$wid" windowfocus --sync "$wid"
check_since focus "$from" "^activate 1 hwnd=$main$" "showing and focusing it activates it again"
activations=$(since focus "$from" | grep '^activate' | tr '\n' ' ')
[ "$activations" = "activate 0 hwnd=$main activate 1 hwnd=$main " ] &&
  pass "losing the focus and being hidden deactivates once" || fail "activations: $activations"

echo "== double taps by the time the pen touched"
from=$(mark focus)
xdotool mousemove --window "$wid" 320 300 click --repeat 2 --delay 80 1
check_since focus "$from" "^doubletap 320,300 hwnd=$main$" "two taps 80 ms apart are a double tap, the second during a transition"
check_since focus "$from" 'effect 39$' "both transitions end" 2
# Right starts a transition of more than a second; two taps 0.7 s apart wait behind it.
from=$(mark focus)
xdotool key Right sleep 0.1 click 1 sleep 0.7 click 1
check_since focus "$from" 'effect 39$' "the three transitions end" 3
[ "$(since focus "$from" | grep -c "^pendown 320,300 hwnd=$main$")" -eq 2 ] &&
  ! since focus "$from" | grep -q '^doubletap' &&
  pass "taps 0.7 s apart that waited together are two taps" ||
  fail "taps that waited behind a transition: $(since focus "$from" | tr '\n' '|')"
xdotool key Escape
expect_exit "$demo_pid" 0 "the process exits with 0"

echo "== a message box before any window"
mkdir "$work/empty"
folder=$work/empty start empty
check empty '^photos 0$' "the demo starts on an empty folder"
wid=$(window_of "$demo_pid")
box_lit() { [ "$(lit "$1")" -gt 5000 ]; }
shot_until "$wid" "$work/empty.png" box_lit || true
[ "$(lit "$work/empty.png")" -gt 5000 ] && pass "the box shows with no other window" ||
  fail "nothing drawn for the box ($(lit "$work/empty.png") lit pixels)"
xdotool key Return
check empty '^messagebox closed 1$' "Return closes it"
expect_exit "$demo_pid" 1 "the process exits with 1"

# ---- The viewer ----
# A program folder of its own, so the checks own its settings file.
prog=$work/prog
mkdir "$prog"
cp "$bin/glimmerdeck" "$bin/libplatform.so" "$bin/imgdecmp.so" "$bin/aygshell.so" "$prog/"
settings=$prog/glimmerdeck.cfg

# viewer NAME [ENV=VALUE...] -- [ARGUMENT]: starts the viewer with its trace of level 2
# (line-buffered) in $work/NAME.out; its pid in $viewer_pid.
viewer() {
  local name=$1 vars=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  env GLIMMERDECK_LOGMASK=2 "${vars[@]}" stdbuf -oL "$prog/glimmerdeck" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  viewer_pid=$!
  pids+=("$viewer_pid")
}


# saved FOLDER TIMEOUT DESCRIPTION: waits for the settings file's exact text, the samples
# being the start's argument, but for the photo on screen that it may hold too.
saved() {
  local want
  want=$(printf '<Config>\n <Photos Folder="%s" Argument="%s" />\n <SlideShow TimeOut="%s" />\n</Config>' \
    "$1" "$samples" "$2")
  for _ in $(seq 100); do
    [ "$(sed 's/ Current="[^"]*"//' "$settings" 2>/dev/null)" = "$want" ] && { pass "$3"; return 0; }
    sleep 0.05
  done
  fail "$3: the settings file holds '$(cat "$settings" 2>/dev/null)'"
}

tap() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
drag() { xdotool mousemove --window "$1" "$2" "$3" mousedown 1 mousemove --window "$1" "$4" "$5" mouseup 1; }

echo "== viewer: the samples on a 240x320 screen"
viewer v GLIMMERDECK_SCREEN=240x320 -- "$samples"
check v 'Main\.[0-9]+\]\*DEBUG\*:WindowActivate$' "the viewer starts"
wid=$(window_of "$viewer_pid")
title "$wid" "$samples/01-halves.jpg" "the first photo's path is the title"
saved "$samples" 0 "the start writes the settings"
settled "$wid" "$work/v.png" 120 60 30 40 220
# The landscape photo is turned to the portrait screen: its left (red) half at the bottom.
expect_colour "$work/v.png" 120 60 30 40 220 "the turned photo's blue half is at the top"
expect_colour "$work/v.png" 120 260 220 30 30 "and its red half at the bottom"
last=$samples/06-landscape.gif
steps=(
  "tap 235 160|$samples/02-landscape.jpg|the right edge shows the next photo"
  "tap 4 160|$samples/01-halves.jpg|the left edge the previous one"
  "tap 4 160|$last|the previous of the first is the last"
  "tap 235 160|$samples/01-halves.jpg|the next of the last is the first"
  "tap 120 316|$last|the bottom edge shows the last"
  "tap 120 4|$samples/01-halves.jpg|the top edge the first"
  "drag 200 160 40 160|$samples/02-landscape.jpg|a drag to the left shows the next photo"
  "drag 40 160 200 160|$samples/01-halves.jpg|a drag to the right the previous"
  "drag 120 260 120 60|$last|a drag upwards the last"
  "drag 120 60 120 260|$samples/01-halves.jpg|a drag downwards the first"
  "key Down|$samples/02-landscape.jpg|Down shows the next photo"
  "key Up|$samples/01-halves.jpg|Up the previous"
  "tap 4 4|Select folder with photos|the top-left corner opens the folder chooser"
  "second|Select folder with photos|a second instance started meanwhile leaves the chooser in front"
  "tap 215 10|$samples/01-halves.jpg|Cancel closes it"
)
for step in "${steps[@]}"; do
  IFS='|' read -r action want what <<<"$step"
  read -r -a words <<<"$action"
  case ${words[0]} in
    tap) tap "$wid" "${words[1]}" "${words[2]}" ;;
    drag) drag "$wid" "${words[1]}" "${words[2]}" "${words[3]}" "${words[4]}" ;;
    key) xdotool key "${words[1]}" ;;
    second)
      from=$(mark v)
      timeout -k 2 20 "$prog/glimmerdeck" "$work/empty" >"$work/v-chooser-second.out" 2>&1 || true
      line_since "$work/v.out" "$from" 'Brought forward by another start$' || fail "the viewer did not hear the second start"
      ;;
  esac
  title "$wid" "$want" "$what"
done

echo "== viewer: zoom"
# A double click on the blue (top) half shows it at 1:1: blue fills the screen, the red half
# is out of sight; 0 fits the photo again.
xdotool mousemove --window "$wid" 120 80 click --repeat 2 --delay 80 1
check v 'cwImage\.[0-9]+\]\*DEBUG\*:Zoom in$' "a double click in the centre zooms in"
settled "$wid" "$work/zoom.png" 120 260 30 40 220
expect_colour "$work/zoom.png" 120 260 30 40 220 "at 1:1 the blue half fills the screen"
expect_colour "$work/zoom.png" 120 20 30 40 220 "from top to bottom"
title "$wid" "$samples/01-halves.jpg" "zooming stays on the photo"
xdotool key 0
settled "$wid" "$work/fitted.png" 120 260 220 30 30
expect_colour "$work/fitted.png" 120 260 220 30 30 "0 fits the photo again: the red half is back"
cmp -s <(convert "$work/v.png" rgb:-) <(convert "$work/fitted.png" rgb:-) &&
  pass "the fitted photo is the same picture as before the zoom" || fail "the fitted photo changed after the zoom"

echo "== viewer: slide show"
tap "$wid" 235 316
saved "$samples" 3 "the bottom-right corner switches the slide show on and saves 3"
title "$wid" "$samples/02-landscape.jpg" "the slide show shows the next photo"
tap "$wid" 235 316
saved "$samples" -3 "switched off, -3 is saved"

echo "== viewer: idle, a second instance, Escape"
idle "$viewer_pid" 2 2 && pass "the idle viewer costs $idle_ticks clock ticks of CPU in 2 s" ||
  fail "the idle viewer used at least $idle_ticks clock ticks of CPU in every 2 s"
second_status=0
GLIMMERDECK_LOGMASK=2 timeout -k 2 20 "$prog/glimmerdeck" "$work/empty" >"$work/v2.out" 2>&1 || second_status=$?
[ "$second_status" -eq 0 ] && grep -q 'Activating previous instance' "$work/v2.out" &&
  pass "a second instance brings the first forward and ends with 0" ||
  fail "second instance: status $second_status, $(cat "$work/v2.out")"
saved "$samples" -3 "the second instance left the settings alone"
shown=$(xdotool getwindowname "$wid")
tap "$wid" 4 4
title "$wid" "Select folder with photos" "the folder chooser is open"
from=$(mark v)
timeout -k 2 20 "$prog/glimmerdeck" >/dev/null 2>&1 || true
line_since "$work/v.out" "$from" 'Brought forward by another start$' &&
  pass "the viewer hears the second instance" || fail "the viewer did not hear the second instance"
title "$wid" "Select folder with photos" "a second instance meanwhile leaves the chooser in front"
tap "$wid" 215 10
title "$wid" "$shown" "whose Cancel still answers"
xdotool key Escape
check v 'Main\.[0-9]+\]\*DEBUG\*:Terminating$' "Escape ends the viewer"
expect_exit "$viewer_pid" 0 "with status 0"

echo "== viewer: closing the display window"
viewer close -- "$samples"
wid=$(window_of "$viewer_pid")
title "$wid" "$shown" "full screen, the remembered folder, at the photo on screen at the last exit"
"$bin/glimmerdeck-xclose" "$wid"
expect_exit "$viewer_pid" 0 "closing the display window ends the viewer with 0"

echo "== viewer: a photo copied into the shown folder"
watched=$work/watched
mkdir "$watched"
cp "$samples/01-halves.jpg" "$samples/05-bars.bmp" "$watched/"
printf '<Config>\n <Photos Folder="%s" />\n <SlideShow TimeOut="0" />\n</Config>\n' "$watched" >"$settings"
viewer watch GLIMMERDECK_SCREEN=240x320 -- "$watched"
wid=$(window_of "$viewer_pid")
title "$wid" "$watched/01-halves.jpg" "the folder's first photo"
cp "$samples/04-rings.jpg" "$watched/04-rings.jpg"
# End shows the last photo; once the list holds the new one it sits before the BMP.
reached=""
for _ in $(seq 100); do
  xdotool key End key Up
  [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$watched/04-rings.jpg" ] && { reached=yes; break; }
  sleep 0.05
done
[ -n "$reached" ] && pass "the copied photo joins the list in its place and is reached" ||
  fail "the copied photo was not reached: the title is '$(xdotool getwindowname "$wid")'"
rm "$watched/04-rings.jpg"
title "$wid" "$watched/05-bars.bmp" "the photo on screen deleted, the next one is shown"
xdotool key Escape
expect_exit "$viewer_pid" 0 "Escape ends it"
grep -q "Current=\"$watched/05-bars.bmp\"" "$settings" && pass "the photo on screen is saved at the exit" ||
  fail "the settings hold $(cat "$settings")"
viewer resume GLIMMERDECK_SCREEN=240x320 -- "$watched"
wid=$(window_of "$viewer_pid")
title "$wid" "$watched/05-bars.bmp" "a restart shows it again"
xdotool key Escape
expect_exit "$viewer_pid" 0 "Escape ends it"

echo "== viewer: a remembered folder without photos, the chooser"
# The same folder argument as the start before yields to the folder remembered since.
printf '<Config>\n <Photos Folder="%s" Argument="%s" />\n <SlideShow TimeOut="0" />\n</Config>\n' "$work/empty" \
  "$samples" >"$settings"
viewer cancel GLIMMERDECK_SCREEN=240x320 -- "$samples"
wid=$(window_of "$viewer_pid")
title "$wid" "Select folder to view" "the chooser opens, not the command line's folder given again"
first_pid=$viewer_pid
# Still choosing: there is no main window to find, so a second start runs on its own.
viewer cancel2 GLIMMERDECK_SCREEN=240x320 -- "$samples"
wid2=$(window_of "$viewer_pid")
title "$wid2" "Select folder to view" "a second start during the chooser runs its own chooser"
tap "$wid2" 215 10
expect_exit "$viewer_pid" 1 "its Cancel ends it with 1"
tap "$wid" 215 10
expect_exit "$first_pid" 1 "Cancel ends the first with 1"
[ -s "$work/cancel.err" ] && fail "a cancelled chooser wrote: $(cat "$work/cancel.err")" ||
  pass "no message after a cancelled chooser"

viewer none GLIMMERDECK_SCREEN=240x320 -- "$samples"
wid=$(window_of "$viewer_pid")
title "$wid" "Select folder to view" "the chooser opens in the program's folder"
shot "$wid" "$work/chooser.png"
tap "$wid" 120 32
message_drawn() { [ "$(compare -metric AE "$work/chooser.png" "$1" null: 2>&1 | cut -d' ' -f1 || true)" -gt 2000 ] 2>/dev/null; }
shot_until "$wid" "$work/none.png" message_drawn || true
changed=$(compare -metric AE "$work/chooser.png" "$work/none.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "$changed" -gt 2000 ] 2>/dev/null && pass "a folder without photos brings a message" ||
  fail "no message drawn ($changed pixels changed)"
xdotool key Return
expect_exit "$viewer_pid" 1 "after it the viewer ends with 1"

echo "== no display"
# Without a display (or with only SDL's drivers that show nothing) the program ends with
# status 2 and one line saying why, before it runs or touches anything.
mkdir -m 700 "$work/untouched"
nodisplay() {  # nodisplay DESCRIPTION CAUSE ENV-ARGUMENTS...: CAUSE is part of what SDL said
  local what=$1 cause=$2 status=0 err
  shift 2
  env "$@" XDG_RUNTIME_DIR="$work/untouched" timeout 10 "$bin/glimmerdeck-demo" "$samples" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err" || status=$?
  err=$(cat "$work/nodisplay.err")
  if [ "$status" -eq 2 ] && [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] &&
    [[ "$err" == "glimmerdeck-demo: cannot open a display (SDL: "*"$cause"*"); "*"GLIMMERDECK_BACKEND=headless for tests" ]] &&
    [ ! -s "$work/nodisplay.out" ] && [ -z "$(ls -A "$work/untouched")" ]; then
    pass "$what: status 2 and one line"
  else
    fail "$what: status $status, stdout '$(cat "$work/nodisplay.out")', stderr '$err'," \
      "runtime folder '$(ls -A "$work/untouched")'"
  fi
}
nodisplay "no DISPLAY" "x11" -u DISPLAY -u WAYLAND_DISPLAY -u GLIMMERDECK_BACKEND
nodisplay "no DISPLAY with GLIMMERDECK_BACKEND=sdl" "x11" -u DISPLAY -u WAYLAND_DISPLAY GLIMMERDECK_BACKEND=sdl
nodisplay "SDL's dummy driver" "its dummy video driver shows nothing" SDL_VIDEODRIVER=dummy
status=0
env -u DISPLAY -u WAYLAND_DISPLAY GLIMMERDECK_BACKEND=headless timeout 10 "$bin/glimmerdeck-demo" "$work/empty" \
  >"$work/headless.out" 2>"$work/headless.err" || status=$?
[ "$status" -eq 1 ] && grep -q '^messagebox closed 1$' "$work/headless.out" &&
  grep -q '^Glimmerdeck demo: No photos in this folder$' "$work/headless.err" &&
  pass "GLIMMERDECK_BACKEND=headless runs without a display" || fail "headless: exit status $status"

bash "$(dirname "$0")/desktop.sh" "$build" || fail "the desktop checks (tests/e2e/desktop.sh)"
bash "$(dirname "$0")/session_bus.sh" "$build" || fail "the session bus checks (tests/e2e/session_bus.sh)"
bash "$(dirname "$0")/displays.sh" "$build" || fail "the display checks (tests/e2e/displays.sh)"
bash "$(dirname "$0")/first-use.sh" "$build" || fail "the first-use checks (tests/e2e/first-use.sh)"
bash "$(dirname "$0")/kiosk.sh" "$build" || fail "the kiosk recipe's checks (tests/e2e/kiosk.sh)"

if [ "$failures" -ne 0 ]; then
  echo "e2e: $failures check(s) failed" >&2
  exit 1
fi
echo "e2e: all checks passed"
