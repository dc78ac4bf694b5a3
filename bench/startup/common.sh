# SPDX-License-Identifier: MIT
# Shared by the launch comparisons beside this file (sourced): the build, a virtual
# 1920x1080 X screen with openbox, the time-to-first-image tool, medians and the table.
# Sets root, build, rounds, work, app, program, demo, name; cleans up on exit. A caller may
# set bench_targets (more to build) and default_rounds first.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-${default_rounds:-7}}
. "$root/scripts/deps.sh"
ensure_packages "${GLIMMERDECK_PACKAGES[@]}" "${GLIMMERDECK_BENCH_PACKAGES[@]}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERDECK_TESTS=ON >/dev/null
fi
targets=(startup-photo imgdecmp aygshell glimmerdeck-demo ${bench_targets:-})
cmake "$build" >/dev/null
if grep -q '^glimmerdeck:' < <(ninja -C "$build" -t targets all 2>/dev/null); then targets+=(glimmerdeck); fi
nice cmake --build "$build" -j3 --target "${targets[@]}" >/dev/null

work=$(mktemp -d /tmp/glimmerdeck-startup.XXXXXX)
xvfb_pid="" wm_pid="" panel_pid=""
cleanup() {
  for pid in $panel_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  if [ -s "$work/viewer.pid" ]; then kill "$(cat "$work/viewer.pid")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program under test runs from a folder of its own, so no settings file of an
# earlier run (kept beside the executable) changes what it opens.
app=$work/app
mkdir "$app"
if [ -x "$build/bin/glimmerdeck" ]; then name=glimmerdeck; else name=glimmerdeck-demo; fi
cp "$build/bin/$name" "$build/bin/glimmerdeck-demo" "$build/bin/"*.so "$app/"
program=$app/$name
demo=$app/glimmerdeck-demo
fresh() { rm -f "$app"/*.cfg; }

gcc -O2 -o "$work/ttfi" "$root/bench/startup/ttfi.c" -lX11 -lXext -lXtst

. "$root/scripts/xvfb.sh"
start_xvfb 141 199 "$work/xvfb.log"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
export GLIMMERDECK_BACKEND=sdl TTFI_PIDFILE=$work/viewer.pid
unset GLIMMERDECK_SCREEN GLIMMERDECK_LOGMASK
ttfi() { "$work/ttfi" -T 20000 "$@"; }
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

median() { grep -E '^[0-9.]+$' "$1" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print -1; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { grep -E '^[0-9.]+$' "$1" | sort -g | tail -1; }
failed=0
# row LABEL MINE YARDSTICK LIMIT: one line of the table; counts a miss in failed. A LIMIT
# of - shows the ratio for information only.
row() {
  local verdict=-
  if [ "$4" != - ]; then
    verdict=$(awk -v m="$2" -v y="$3" -v l="$4" 'BEGIN { print (m >= 0 && y > 0 && m / y <= l) ? "PASS" : "FAIL" }')
    [ "$verdict" = PASS ] || failed=$((failed + 1))
  fi
  awk -v n="$1" -v m="$2" -v y="$3" -v l="$4" -v v="$verdict" \
    'BEGIN { printf "%-34s %10.1f %10.1f %7.2f %7s  %s\n", n, m, y, (y > 0 ? m / y : 0), l, v }'
}
header() { printf '%-34s %10s %10s %7s %7s\n' measure program yardstick ratio target; }
# photo_folder PHOTO FOLDER COUNT: FOLDER made with COUNT camera names (IMG_1.JPG ...,
# numbered from 1 without padding, so the natural order matters), each a link to PHOTO. A
# file takes some 65,000 links at most: one copy of the photo per 50,000.
photo_folder() {
  mkdir "$2"
  perl -e 'use File::Copy; my ($photo, $folder, $count) = @ARGV;
    for my $i (1 .. $count) {
      my $copy = "$photo." . int($i / 50000);
      copy($photo, $copy) unless -e $copy;
      link($copy, "$folder/IMG_$i.JPG") or die "$folder/IMG_$i.JPG: $!\n" }' "$@"
}
