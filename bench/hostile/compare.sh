#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of the viewer meeting hostile files and surroundings, two builds
# side by side in interleaved rounds (medians), each time as a multiple of the same
# build's launch on a normal 12-megapixel photo: a JPEG of its start marker and an 8 GiB
# hole, a progressive JPEG claiming 16000 x 16000, a 16384 x 16384 GLIMMERDECK_SCREEN,
# and a FIFO or /dev/zero as user-dirs.dirs (read by an installed viewer: one whose
# folder belongs to another user). A run ends where the headless viewer finds nothing
# more to do; a run still going after its bound is ended and counted at the bound.
# usage: bench/hostile/compare.sh BEFORE_BUILD AFTER_BUILD [rounds]
set -euo pipefail
before=$(cd "${1:?usage: compare.sh BEFORE_BUILD AFTER_BUILD [rounds]}" && pwd)
after=$(cd "${2:?usage: compare.sh BEFORE_BUILD AFTER_BUILD [rounds]}" && pwd)
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GLIMMERDECK_BACKEND=headless

convert -size 4000x3000 gradient:'#c02020'-'#2020c0' -quality 90 "$work/photo.jpg"
printf '\xff\xd8' >"$work/hole.jpg"
truncate -s 8G "$work/hole.jpg"
# A 16 x 16 progressive grey JPEG whose frame claims 16000 x 16000, made a megabyte long
# by comment segments so that the claim is believable.
printf 'P5\n16 16\n255\n' >"$work/small.pgm"
head -c 256 /dev/zero | tr '\0' '\200' >>"$work/small.pgm"
cjpeg -progressive -grayscale "$work/small.pgm" >"$work/small.jpg"
python3 - "$work/small.jpg" "$work/progressive.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.index(b'\xff\xc2')
data[at + 5:at + 9] = (16000).to_bytes(2, 'big') * 2
comment = b'\xff\xfe\xff\xff' + bytes(0xffff - 2)
open(sys.argv[2], 'wb').write(data[:2] + comment * 16 + data[2:])
PY

# Each build's viewer also as an installed one, in a folder of another user.
for side in before after; do
  build=$before
  [ "$side" = after ] && build=$after
  mkdir -p "$work/$side"
  cp "$build/bin/glimmerdeck" "$build"/bin/*.so "$work/$side/"
  chown -R nobody "$work/$side"
  mkdir -p "$work/config-$side-fifo" "$work/config-$side-zero" "$work/config-plain" "$work/home"
  mkfifo "$work/config-$side-fifo/user-dirs.dirs"
  ln -s /dev/zero "$work/config-$side-zero/user-dirs.dirs"
done

# One launch: "seconds peakKb".
measure() {  # side bound row
  local side=$1 bound=$2 row=$3 program="$work/$1/glimmerdeck" out="$work/time.txt"
  # The settings of an installed viewer go to the user's folders: never the real ones.
  local -a env=(XDG_CONFIG_HOME="$work/config-plain" HOME="$work/home") args=()
  case $row in
    photo) args=("$work/photo.jpg") ;;
    hole) args=("$work/hole.jpg") ;;
    progressive) args=("$work/progressive.jpg") ;;
    screen) env=(GLIMMERDECK_SCREEN=16384x16384) args=("$work/photo.jpg") ;;
    user-dirs-fifo | user-dirs-zero)
      env=(XDG_CONFIG_HOME="$work/config-$side-${row#user-dirs-}" HOME="$work/home") ;;
  esac
  (cd "$work" && env "${env[@]}" /usr/bin/time -o "$out" -f '%e %M' timeout -s TERM "$bound" \
    "$program" "${args[@]}" >/dev/null 2>&1) || true
  tail -1 "$out" | awk -v b="$bound" '{ if ($1 > b) $1 = b; print $1, $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-15s %9s %9s %13s %13s %14s %14s\n' row photo_s_b photo_s_a before_xphoto after_xphoto before_peakMB \
  after_peakMB
for row in hole progressive screen user-dirs-fifo user-dirs-zero; do
  bound=60
  case $row in user-dirs-*) bound=6 ;; esac
  : >"$work/b.txt"; : >"$work/a.txt"; : >"$work/bp.txt"; : >"$work/ap.txt"
  for ((r = 0; r < rounds; r++)); do
    measure before 60 photo >>"$work/bp.txt"
    measure before "$bound" "$row" >>"$work/b.txt"
    measure after 60 photo >>"$work/ap.txt"
    measure after "$bound" "$row" >>"$work/a.txt"
  done
  bs=$(cut -d' ' -f1 "$work/b.txt" | median); as=$(cut -d' ' -f1 "$work/a.txt" | median)
  bps=$(cut -d' ' -f1 "$work/bp.txt" | median); aps=$(cut -d' ' -f1 "$work/ap.txt" | median)
  bk=$(cut -d' ' -f2 "$work/b.txt" | median); ak=$(cut -d' ' -f2 "$work/a.txt" | median)
  awk -v r="$row" -v bs="$bs" -v as="$as" -v bps="$bps" -v aps="$aps" -v bk="$bk" -v ak="$ak" \
    'BEGIN { printf "%-15s %9.2f %9.2f %13.2f %13.2f %14.1f %14.1f\n", r, bps, aps, bs / bps, as / aps, bk / 1024, ak / 1024 }'
done
echo "(times: medians as multiples of the same build's median photo launch, measured beside them)"
