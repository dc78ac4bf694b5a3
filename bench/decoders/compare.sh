#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of loading hostile files and ordinary photos, this tree against
# an earlier revision built beside it, in interleaved rounds (medians): the tiny files
# that claim huge pictures, a progressive JPEG of 1000 empty scans at 8000 x 8000, and a
# 12 MP JPEG, a BMP and a GIF photo for a 1920 x 1080 target.
# usage: bench/decoders/compare.sh BASE_REVISION [build folder] [rounds]
#   (photos get three times the rounds: their ratio is the figure to hold near 1;
#   DECODER_FILES="photo.jpg ..." measures only those files)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
base=${1:?usage: compare.sh BASE_REVISION [build folder] [rounds]}
build=${2:-$root/build}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target bench_decoders imgdecmp >/dev/null
# The earlier revision with this tree's bench and file writers (they only use cImage).
git -C "$root" archive --prefix=old/ "$base" | tar -x -C "$work"
mkdir -p "$work/old/bench/decoders"
cp "$root/bench/decoders/DecoderBench.cpp" "$work/old/bench/decoders/"
cp "$root/bench/CMakeLists.txt" "$work/old/bench/"
cp "$root/tests/pictures/ImageFiles.h" "$root/tests/pictures/ImageFiles.cpp" "$work/old/tests/pictures/"
cmake -S "$work/old" -B "$work/old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDECK_BENCH=ON \
  -DGLIMMERDECK_TESTS=OFF >/dev/null
cmake --build "$work/old/build" -j3 --target bench_decoders imgdecmp >/dev/null

export GLIMMERDECK_BACKEND=headless
mkdir -p "$work/files"
"$build/bin/bench_decoders" --write "$work/files"

# One process per load; a photo is loaded ten times in its process (median of those).
measure() {  # side file -> "ms peakKb size"
  local times=1
  case $2 in photo.*) times=10 ;; esac
  timeout 600 "$1/bin/bench_decoders" --load "$work/files/$2" 1920 1080 "$times" 2>/dev/null || echo "timeout - -"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '\n%-11s %11s %11s %7s %12s %12s %10s %10s\n' file before_ms after_ms ratio before_peakMB after_peakMB before after
for file in ${DECODER_FILES:-rle.bmp screen.gif huge.jpg scans.jpg photo.jpg photo.bmp photo.gif}; do
  : >"$work/old.txt"
  : >"$work/new.txt"
  n=$rounds
  case $file in photo.*) n=$((rounds * 3)) ;; esac
  for ((r = 0; r < n; r++)); do
    measure "$work/old/build" "$file" >>"$work/old.txt"
    measure "$build" "$file" >>"$work/new.txt"
  done
  oldMs=$(cut -d' ' -f1 "$work/old.txt" | median)
  newMs=$(cut -d' ' -f1 "$work/new.txt" | median)
  oldKb=$(cut -d' ' -f2 "$work/old.txt" | median)
  newKb=$(cut -d' ' -f2 "$work/new.txt" | median)
  oldSize=$(head -1 "$work/old.txt" | cut -d' ' -f3)
  newSize=$(head -1 "$work/new.txt" | cut -d' ' -f3)
  awk -v f="$file" -v om="$oldMs" -v nm="$newMs" -v ok="$oldKb" -v nk="$newKb" -v os="$oldSize" -v ns="$newSize" \
    'BEGIN { printf "%-11s %11.1f %11.1f %7.3f %12.1f %12.1f %10s %10s\n", f, om, nm, nm / om, ok / 1024, nk / 1024, os, ns }'
done
echo "(size 0x0: refused, shown black; ratio: after / before, same run)"
