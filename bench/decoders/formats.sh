#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each photo format's decode of a 12 MP photo for a 1920 x 1080 target against the
# format's own reference tool decoding the same file, in interleaved rounds (medians):
# ours is the load's own time inside one process (bench_decoders --load), the tool's
# the whole run of its process writing a PPM (or Y4M) to a RAM-backed file. Then the cost
# of converting an embedded colour profile: the same photo with and without a profile.
# usage: bench/decoders/formats.sh [build folder] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target bench_decoders imgdecmp >/dev/null
export GLIMMERDECK_BACKEND=headless
"$build/bin/bench_decoders" --write "$work" >/dev/null
cd "$work"
# The 12 MP JPEG photo as a lossless source for every format.
convert photo.jpg -depth 8 source.ppm
convert source.ppm -depth 8 photo.png
convert source.ppm source.png
cwebp -quiet -q 90 source.png -o photo.webp
heif-enc -q 80 source.png -o photo.heic >/dev/null
heif-enc -A -q 70 source.png -o photo.avif >/dev/null
convert source.ppm -compress lzw photo.tif
cjxl source.png photo.jxl -d 1 >/dev/null 2>&1
convert source.ppm -depth 8 -interlace PNG photo-interlaced.png
# The same photos with a Display P3 profile, for the conversion's cost.
"$build/bin/bench_decoders" --profile p3.icc
convert source.ppm -depth 8 -profile p3.icc photo-p3.png
convert source.ppm -quality 92 photo-plain.jpg
convert source.ppm -quality 92 -profile p3.icc photo-p3.jpg

ours() { "$build/bin/bench_decoders" --load "$work/$1" 1920 1080 5 | cut -d' ' -f1; }
wall() {  # command... -> milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
tool() {
  case $1 in
    photo.png | photo.tif) wall convert "$1" ppm:/dev/shm/glimmerdeck-bench.ppm ;;
    photo.webp) wall dwebp "$1" -ppm -o /dev/shm/glimmerdeck-bench.ppm ;;
    photo.heic | photo.avif) wall heif-convert "$1" /dev/shm/glimmerdeck-bench.y4m ;;
    photo.jxl) wall djxl "$1" /dev/shm/glimmerdeck-bench.ppm ;;
  esac
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Times two commands in interleaved rounds; prints the median of each.
interleaved() {
  : >first.txt
  : >second.txt
  for ((r = 0; r < rounds; r++)); do
    $1 >>first.txt
    $2 >>second.txt
  done
  echo "$(median <first.txt) $(median <second.txt)"
}

printf '%-11s %9s %9s %7s  %s\n' file ours_ms tool_ms ratio tool
for file in photo.png photo.webp photo.heic photo.avif photo.tif photo.jxl; do
  read -r o t < <(interleaved "ours $file" "tool $file")
  name=$(case $file in *.png | *.tif) echo convert ;; *.webp) echo dwebp ;; *.heic | *.avif) echo heif-convert ;; *.jxl) echo djxl ;; esac)
  awk -v f="$file" -v o="$o" -v t="$t" -v n="$name" 'BEGIN { printf "%-11s %9.1f %9.1f %7.3f  %s\n", f, o, t, o / t, n }'
done
rm -f /dev/shm/glimmerdeck-bench.ppm /dev/shm/glimmerdeck-bench.y4m

# Memory: the growth of one load's peak (its own process) against the picture it makes.
printf '\n%-20s %9s %9s %7s\n' file peak_kB out_kB ratio
for file in photo.png photo-interlaced.png photo.webp photo.heic photo.avif photo.tif photo.jxl; do
  read -r _ peak size < <("$build/bin/bench_decoders" --load "$work/$file" 1920 1080)
  awk -v f="$file" -v p="$peak" -v s="$size" 'BEGIN { split(s, d, "x"); o = d[1] * d[2] * 3 / 1024;
    printf "%-20s %9d %9d %7.2f\n", f, p, o, p / o }'
done

printf '\n%-15s %9s %9s %7s\n' file plain_ms p3_ms extra
for pair in "photo.png photo-p3.png" "photo-plain.jpg photo-p3.jpg"; do
  set -- $pair
  read -r a b < <(interleaved "ours $1" "ours $2")
  awk -v f="$2" -v a="$a" -v b="$b" 'BEGIN { printf "%-15s %9.1f %9.1f %6.1f%%\n", f, a, b, (b - a) / a * 100 }'
done
