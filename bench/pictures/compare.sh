#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Load and Load + Render of a 12 MP photo against djpeg at the same scale, the turn
# against memcpy, orienting by the EXIF tag against the decode itself, and the peak
# memory of showing the photo at 1920 x 1080.
# usage: bench/pictures/compare.sh [build folder]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
. "$root/scripts/deps.sh"
ensure_packages "${GLIMMERDECK_BENCH_PACKAGES[@]}"
cmake --build "$build" --target bench_pictures imgdecmp >/dev/null

export GLIMMERDECK_BACKEND=headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PICTURES_SAMPLE=$work/photo.jpg
"$build/bin/bench_pictures" --sample "$PICTURES_SAMPLE"

# Milliseconds per djpeg run, the best of five rounds of ten.
djpeg_ms() {
  local best=""
  for round in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    for i in 1 2 3 4 5 6 7 8 9 10; do djpeg -scale "$1" -outfile /dev/null "$PICTURES_SAMPLE"; done
    end=$(date +%s%N)
    local ms=$(( (end - start) / 100000 ))  # hundredths of a millisecond per run
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v v="$best" 'BEGIN { printf "%.2f", v / 100 }'
}

"$build/bin/bench_pictures" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | grep '_median' > "$work/bench.csv"
ms() { grep "\"$1\"" "$work/bench.csv" | cut -d, -f3; }

printf '%-10s %-6s %10s %10s %7s %14s %7s\n' target scale djpeg_ms load_ms ratio load+render_ms ratio
for row in "1920 1080 1/1" "640 480 1/4" "240 320 1/8"; do
  set -- $row
  d=$(djpeg_ms "$3")
  l=$(ms "BM_Load/$1/$2_median")
  r=$(ms "BM_LoadAndRender/$1/$2_median")
  awk -v t="$1x$2" -v s="$3" -v d="$d" -v l="$l" -v r="$r" \
    'BEGIN { printf "%-10s %-6s %10.2f %10.2f %7.2f %14.2f %7.2f\n", t, s, d, l, l / d, r, r / d }'
done
grep -E 'BM_(Rotate|TurnRows|Memcpy)_median' "$work/bench.csv" | \
  awk -F, '{ gsub(/"/, "", $1); printf "%-22s %8.2f ms %8.2f GB/s\n", $1, $3, $6 / 1e9 }'
# Orienting: the whole load of a tagged photo, and the placing of its rows alone,
# each against the load of the same photo stored upright (a full 12 MP decode).
upright=$(ms "BM_LoadOriented/1_median")
printf '%-22s %8.2f ms\n' "load, stored upright" "$upright"
for o in 3 6 8; do
  l=$(ms "BM_LoadOriented/${o}_median")
  p=$(ms "BM_PlaceRows/${o}_median")
  awk -v o="$o" -v u="$upright" -v l="$l" -v p="$p" 'BEGIN {
    printf "orientation %d: load %8.2f ms (+%4.1f %%), placing rows %6.2f ms (%4.1f %% of the upright load)\n",
      o, l, (l - u) / u * 100, p, p / u * 100 }'
done
printf 'stored upright:  '; "$build/bin/bench_pictures" --peak "$PICTURES_SAMPLE" 1920 1080
printf 'orientation 6:   '; "$build/bin/bench_pictures" --peak "$PICTURES_SAMPLE-6.jpg" 1920 1080
