#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zoom on a 24 MP photo at 1920x1080: the frames of a pinch and a pan and the double tap
# to 1:1 (bench_zoom on the headless backend, against a full-screen copy and djpeg's whole
# decode), then the peak memory of the viewer zoomed to 1:1 with the photo's own pixels
# shown, against feh showing the same photo at 100 % (target at most 1.3x).
#
# usage: bench/zoom/compare.sh [BUILD-DIR] [ROUNDS]
set -euo pipefail
bench_targets=bench_zoom default_rounds=5
. "$(dirname "$0")/../startup/common.sh"

GLIMMERDECK_BACKEND=headless GLIMMERDECK_SCREEN=1920x1080 "$build/bin/bench_zoom" "$rounds"

mkdir "$work/24mp"
photo=$work/24mp/1.jpg
"$build/bin/startup-photo" "$photo" 6000 4000
hwm() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Waits (at most 30 s) until the file has a line matching the pattern.
wait_for() {
  for _ in $(seq 600); do grep -Eq -- "$2" "$1" && return 0; sleep 0.05; done
  return 1
}

for _ in $(seq "$rounds"); do
  fresh
  GLIMMERDECK_LOGMASK=2 stdbuf -oL "$program" "$photo" >"$work/viewer.out" 2>&1 &
  pid=$!
  wait_for "$work/viewer.out" 'WindowActivate$' || { echo "the viewer did not start" >&2; kill "$pid"; exit 1; }
  wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  timeout 10 xdotool mousemove --window "$wid" 960 540 click --repeat 2 --delay 80 1
  if wait_for "$work/viewer.out" 'Detail shown$'; then hwm "$pid" >>"$work/zoom.hwm"; fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true

  feh --geometry 1920x1080+0+0 --zoom 100 "$photo" >/dev/null 2>&1 &
  pid=$!
  timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || true
  # Its peak is reached once the photo is loaded and drawn: read until it holds still.
  last=0
  for _ in $(seq 100); do
    now=$(hwm "$pid")
    [ "$now" = "$last" ] && [ "$now" -gt 0 ] && break
    last=$now
    sleep 0.3
  done
  echo "$last" >>"$work/feh.hwm"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

failed=0
echo
echo "$name zoomed in on a 6000x4000 photo, medians of $rounds rounds"
header
row "peak memory at 1:1 (MB, feh 100 %)" "$(awk -v k="$(median "$work/zoom.hwm")" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$(median "$work/feh.hwm")" 'BEGIN { print k / 1024 }')" 1.3
exit $((failed > 0))
