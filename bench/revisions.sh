#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Loading, preparing ahead and transitions of two builds, an older revision's and this
# tree's (both with this tree's bench/pictures), in interleaved rounds on one virtual
# display: each benchmark's median real and CPU time per build and the ratios new/old.
#
# usage: bench/revisions.sh OLD-BUILD NEW-BUILD [ROUNDS]   (default: 7)
set -euo pipefail
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
rounds=${3:-7}
. "$(dirname "$0")/../scripts/harness.sh"
requires revisions Xvfb xdpyinfo
for build in "$old" "$new"; do
  [ -x "$build/bin/bench_pictures" ] && [ -x "$build/bin/bench_display" ] ||
    { echo "revisions: build bench_pictures and bench_display in $build first" >&2; exit 1; }
done
work_folder revisions
start_xvfb 360 400 "$work/xvfb.log"
export PICTURES_SAMPLE=$work/photo.jpg
GLIMMERDECK_BACKEND=headless "$new/bin/bench_pictures" --sample "$PICTURES_SAMPLE"

# round NAME BUILD: one run of each benchmark, "benchmark,real,cpu" lines appended to NAME.csv.
round() {
  {
    GLIMMERDECK_BACKEND=headless "$2/bin/bench_pictures" --benchmark_format=csv \
      --benchmark_filter='BM_(Load|LoadAndRender|Prepare)/1920/1080$'
    GLIMMERDECK_BACKEND=sdl "$2/bin/bench_display" --benchmark_format=csv --benchmark_filter='BM_TransitionFrames'
  } 2>/dev/null | awk -F, '/^"BM_/ { gsub(/"/, "", $1); print $1 "," $3 "," $4 }' >>"$work/$1.csv"
}
for r in $(seq "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then round old "$old"; round new "$new"; else round new "$new"; round old "$old"; fi
done

median() {  # median NAME BENCHMARK COLUMN
  grep "^$2," "$work/$1.csv" | cut -d, -f"$3" | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
printf '%-44s %10s %10s %7s %10s %10s %7s\n' "benchmark (ms, $rounds rounds)" old_real new_real ratio old_cpu new_cpu ratio
for name in $(cut -d, -f1 "$work/new.csv" | awk '!seen[$0]++'); do
  awk -v n="$name" -v a="$(median old "$name" 2)" -v b="$(median new "$name" 2)" \
    -v c="$(median old "$name" 3)" -v d="$(median new "$name" 3)" \
    'BEGIN { printf "%-44s %10.2f %10.2f %7.3f %10.2f %10.2f %7.3f\n", n, a, b, b / a, c, d, d / c }'
done
