#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The followed folder on a real (virtual) display: the time from a 12-megapixel photo
# closed after writing in a shown folder of 10,000 photos to the list holding it (rounds,
# median), how many updates a burst of 1,000 new files brings, and the viewer's CPU time
# while it waits with the watch on for 60 seconds.
#
# usage: bench/watch/latency.sh BUILD-DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-9}
bin=$build/bin
. "$(dirname "$0")/../../scripts/harness.sh"
requires latency Xvfb xdpyinfo convert
work_folder watch
start_xvfb 301 340 "$work/xvfb.log"
export XDG_RUNTIME_DIR=$work/runtime GLIMMERDECK_BACKEND=sdl GLIMMERDECK_SCREEN=640x480
mkdir -m 700 "$XDG_RUNTIME_DIR"

photos=$work/photos
mkdir -p "$photos" "$work/prog"
cp "$bin/glimmerdeck" "$bin/libplatform.so" "$bin/imgdecmp.so" "$bin/aygshell.so" "$work/prog/"
convert -size 64x48 xc:'#3060c0' "$work/small.jpg"
for i in $(seq -w 0 9999); do ln "$work/small.jpg" "$photos/IMG_$i.JPG"; done
convert -size 4000x3000 gradient:'#c03020-#2040c0' -quality 92 "$work/big.jpg"

GLIMMERDECK_LOGMASK=2 stdbuf -oL "$work/prog/glimmerdeck" "$photos" >"$work/out" 2>"$work/err" &
viewer_pid=$!
pids+=("$viewer_pid")
for _ in $(seq 200); do grep -q 'WindowActivate' "$work/out" && break; sleep 0.05; done
updates() { grep -c 'FollowFolder' "$work/out" || true; }
now() { date +%s.%N; }

# Each round writes the photo beside the folder's and closes it; the list holds it when
# the viewer's next update line comes.
times=()
for round in $(seq "$rounds"); do
  before=$(updates)
  start=$(now)
  cp "$work/big.jpg" "$photos/NEW_$round.JPG"
  while [ "$(updates)" -eq "$before" ]; do
    awk -v s="$start" -v n="$(now)" 'BEGIN { exit !(n - s > 30) }' && { echo "round $round: no update in 30 s" >&2; exit 1; }
    sleep 0.01
  done
  times+=("$(awk -v s="$start" -v n="$(now)" 'BEGIN { printf "%.3f", n - s }')")
  sleep 1
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "a 12-megapixel photo closed in a folder of 10,000 to the list holding it: median ${median} s over $rounds rounds (${times[*]}; target at most 2 s)"

mkdir "$work/burst"
for i in $(seq -w 0 999); do ln "$work/small.jpg" "$work/burst/BURST_$i.JPG"; done
before=$(updates)
cp -al "$work/burst/." "$photos/"  # at once, as a sync tool's batch lands
sleep 3
echo "a burst of 1,000 new files: $(($(updates) - before)) update(s) (target 1)"

ticks() { awk '{ print $14 + $15 }' "/proc/$viewer_pid/stat"; }
sleep 2
first=$(ticks)
sleep 60
last=$(ticks)
hz=$(getconf CLK_TCK)
echo "idle with the watch on: $((last - first)) clock ticks of CPU in 60 s ($(awk -v t=$((last - first)) -v hz="$hz" 'BEGIN { printf "%.3f", 100 * t / hz / 60 }') %; target 0 %)"
