#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Moving to the next photo of a folder of ten 12 MP photos, on a virtual 1920x1080 X screen
# with openbox: the program's Down key (with and without the work ahead) against feh's
# and nsxiv's next key and against one djpeg decoding the photo at the program's scale,
# interleaved rounds, medians. Per step: press to the first changed frame (the program's
# push first shows the old picture unmoved for 20 ms, which is taken off) and press to the
# final frame; the first step and a steady one after four. And the peak memory (VmHWM)
# after stepping through the whole folder, against feh's. Each press comes 1.2 s after the
# screen last changed, a browsing pace that leaves time for the work ahead.
#
# usage: bench/navigation/compare.sh [build folder] [rounds]   (default: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
. "$root/scripts/deps.sh"
ensure_packages "${GLIMMERDECK_PACKAGES[@]}" "${GLIMMERDECK_BENCH_PACKAGES[@]}"
cmake --build "$build" -j3 --target glimmerdeck imgdecmp aygshell >/dev/null

work=$(mktemp -d /tmp/glimmerdeck-navigation.XXXXXX)
xvfb_pid="" wm_pid=""
cleanup() {
  for pid in $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

app=$work/app
mkdir "$app"
cp "$build/bin/glimmerdeck" "$build/bin/"*.so "$app/"
gcc -O2 -o "$work/steps" "$root/bench/navigation/steps.c" -lX11 -lXext -lXtst

mkdir "$work/photos"
for i in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 4000x3000 -seed "$i" plasma:fractal -quality 90 "$work/photos/p$i.jpg"
done

. "$root/scripts/xvfb.sh"
start_xvfb 151 199 "$work/xvfb.log"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl
unset GLIMMERDECK_SCREEN GLIMMERDECK_LOGMASK

# measure NAME PAUSE KEY -- COMMAND: steps through the folder; the first and fifth step.
measure() {
  local name=$1 pause=$2 key=$3
  shift 4
  rm -f "$app"/*.cfg
  "$work/steps" -n 9 -g 800 -K "$key" -- "$@" >"$work/out" || true
  for s in 1 5; do
    sed -n "s/^step=$s first_ms=\([-0-9.]*\) final_ms=\([-0-9.]*\)/\1 \2/p" "$work/out" | {
      read -r first final || exit 0
      awk -v f="$first" -v p="$pause" 'BEGIN { printf "%.1f\n", f - p }' >>"$work/$name.first$s"
      echo "$final" >>"$work/$name.final$s"
    }
  done
  sed -n 's/^vmhwm_kb=//p' "$work/out" >>"$work/$name.hwm"
}

for round in $(seq "$rounds"); do
  measure ahead 20 Down -- "$app/glimmerdeck" "$work/photos"
  GLIMMERDECK_AHEAD=0 measure plain 20 Down -- "$app/glimmerdeck" "$work/photos"
  measure feh 0 space -- feh -F -Z "$work/photos"
  measure nsxiv 0 n -- nsxiv -f -s f "$work/photos"
  start=$EPOCHREALTIME
  djpeg -outfile /dev/null "$work/photos/p1.jpg"
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/djpeg"
  echo "round $round done"
done

median() { grep -E '^-?[0-9.]+$' "$1" 2>/dev/null | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print -1; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo
echo "medians of $rounds rounds (ms; memory MB); djpeg decoding one photo: $(median "$work/djpeg")"
printf '%-34s %9s %9s %9s %9s\n' measure ahead no-ahead feh nsxiv
for s in 1 5; do
  for what in first final; do
    printf '%-34s' "step $s: press to $what frame"
    for v in ahead plain feh nsxiv; do printf ' %9s' "$(median "$work/$v.$what$s")"; done
    echo
  done
done
printf '%-34s' "peak memory after nine steps"
for v in ahead plain feh nsxiv; do printf ' %9.1f' "$(awk -v k="$(median "$work/$v.hwm")" 'BEGIN { print k / 1024 }')"; done
echo
ratio=$(awk -v a="$(median "$work/ahead.hwm")" -v f="$(median "$work/feh.hwm")" 'BEGIN { printf "%.2f", a / f }')
verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.3) ? "PASS" : "FAIL" }')
echo "peak memory against feh: $ratio (at most 1.30) $verdict"
[ "$verdict" = PASS ]
