#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The settings' load and save, and the reading of 20,000 and 200,000 attributes on one
# element, of this tree against an older revision built beside it: interleaved rounds,
# medians, ratios this/older. The older 200,000 is run only with OLD_200K=1 (it took
# minutes when the attribute list was walked for every attribute).
#
# usage: bench/settings/compare.sh [older revision] [rounds]   (default: 23db4fa, 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
older=${1:-23db4fa}
rounds=${2:-9}
work=$(mktemp -d /tmp/glimmerdeck-settings-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# build SOURCE FOLDER: bench_settings of the tree in SOURCE, built in FOLDER.
build() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERDECK_TESTS=OFF >/dev/null
  nice cmake --build "$2" -j3 --target bench_settings >/dev/null
}
mkdir "$work/older"
git -C "$root" archive "$older" | tar -x -C "$work/older"
cp "$root/bench/settings/SettingsBench.cpp" "$work/older/bench/settings/" 2>/dev/null ||
  { mkdir -p "$work/older/bench/settings"; cp "$root/bench/settings/SettingsBench.cpp" "$work/older/bench/settings/"; }
grep -q 'glimmerdeck_bench(settings' "$work/older/bench/CMakeLists.txt" ||
  echo 'glimmerdeck_bench(settings settings)' >>"$work/older/bench/CMakeLists.txt"
build "$work/older" "$work/older-build"
build "$root" "$work/this-build"

# run NAME BINARY FILTER: one round's real and CPU times (microseconds) appended to NAME.csv.
run() {
  "$2" --benchmark_filter="$3" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="$1" '/^"BM_/ { gsub(/"/, "", $1); scale = 1;
      if ($5 == "ms") scale = 1000; if ($5 == "ns") scale = 0.001;
      print $1 "," $3 * scale "," $4 * scale >> (name ".csv") }'
}
cd "$work"
for round in $(seq "$rounds"); do
  run older older-build/bin/bench_settings 'BM_(Load|Save)Settings'
  run this this-build/bin/bench_settings 'BM_(Load|Save)Settings'
  run this this-build/bin/bench_settings 'BM_ParseAttributes'
  run this this-build/bin/bench_settings 'BM_(Load|Save)Settings'
  run older older-build/bin/bench_settings 'BM_(Load|Save)Settings'
  if [ "$round" -le 3 ]; then run older older-build/bin/bench_settings 'BM_ParseAttributes/20000/'; fi
done
if [ "${OLD_200K:-0}" = 1 ]; then run older older-build/bin/bench_settings 'BM_ParseAttributes/200000/'; fi

# median NAME BENCHMARK COLUMN (2 real, 3 CPU); empty when not run.
median() {
  { grep "^$2," "$1.csv" 2>/dev/null || true; } | cut -d, -f"$3" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
printf '%-40s %12s %12s %7s %12s %12s %7s\n' benchmark older_us this_us ratio older_cpu this_cpu ratio
for name in BM_LoadSettings BM_SaveSettings BM_ParseAttributes/20000/iterations:1 BM_ParseAttributes/200000/iterations:1; do
  row=("$name")
  for column in 2 3; do row+=("$(median older "$name" $column)" "$(median this "$name" $column)"); done
  awk -v n="${row[0]}" -v o="${row[1]}" -v t="${row[2]}" -v oc="${row[3]}" -v tc="${row[4]}" '
    function show(v) { return v == "" ? "-" : sprintf("%.1f", v) }
    function ratio(a, b) { return a == "" || b == "" ? "-" : sprintf("%.3f", b / a) }
    BEGIN { printf "%-40s %12s %12s %7s %12s %12s %7s\n", n, show(o), show(t), ratio(o, t), show(oc), show(tc), ratio(oc, tc) }'
done
