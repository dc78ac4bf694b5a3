#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Flipping through photos against the Linux viewers people compare the program with, in
# one run on a virtual 1920x1080 X screen with openbox (interleaved rounds, medians, each
# figure a ratio to a yardstick measured in the same round):
#   burst: 19 presses of each viewer's next key 60 ms apart on 20 photos of 1600x1200,
#       from the first press to the last photo's final frame, against feh, nsxiv, gpicview
#   Escape after a burst: 20 presses 20 ms apart and Escape (nsxiv: q) at once, from Escape until the
#       process has ended; the program's target is one frame (17 ms)
#   first changed frame: Down to the first changed frame on the 12 MP photos (less the
#       push's first 20 ms pause), against one djpeg decoding the photo at the smallest
#       scale that covers the screen; target <= 0.25
# A viewer that is not installed or never shows its photo gets -1.
#
# usage: bench/navigation/peers.sh [build folder] [rounds]   (default: build-bench, 5)
set -euo pipefail
default_rounds=5
. "$(dirname "$0")/../startup/common.sh"
gcc -O2 -o "$work/steps" "$root/bench/navigation/steps.c" -lX11 -lXext -lXtst

mkdir "$work/12mp" "$work/burst"
"$build/bin/startup-photo" "$work/12mp/1.jpg" 4000 3000 0
"$build/bin/startup-photo" "$work/12mp/2.jpg" 4000 3000 1
for i in $(seq -w 1 20); do "$build/bin/startup-photo" "$work/burst/$i.jpg" 1600 1200 $((10#$i % 2)); done

viewers=(glimmerdeck feh nsxiv gpicview)
have() { [ "$1" = glimmerdeck ] || command -v "$1" >/dev/null; }
# launch VIEWER FOLDER FIRST-FILE: the command line showing the folder full screen where the
# viewer can; gpicview takes a file and lists its folder.
launch() {
  case $1 in
    glimmerdeck) echo "$program $2" ;;
    feh) echo "feh -F -Z $2" ;;
    nsxiv) echo "nsxiv -f -s f -r $2" ;;
    gpicview) echo "gpicview $3" ;;
  esac
}
next_key() { case $1 in nsxiv) echo n ;; *) echo Right ;; esac; }
quit_key() { case $1 in nsxiv) echo q ;; *) echo Escape ;; esac; }

# The smallest scale n/8 at which the photo still covers its fitted size on the screen.
covering_scale() {  # covering_scale WIDTH HEIGHT
  awk -v w="$1" -v h="$2" 'BEGIN { s = (1920 / w < 1080 / h) ? 1920 / w : 1080 / h; if (s > 1) s = 1
    for (n = 1; n <= 8; n++) if (w * n / 8 >= w * s && h * n / 8 >= h * s) { print n "/8"; exit } }'
}
scale=$(covering_scale 4000 3000)

echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  for viewer in "${viewers[@]}"; do
    have "$viewer" || continue
    fresh
    "$work/steps" -s 2500 -b 19 -p 60 -K "$(next_key "$viewer")" -- $(launch "$viewer" "$work/burst" "$work/burst/01.jpg") \
      | sed -n 's/^burst_ms=//p' >>"$work/burst.$viewer" || true
    fresh
    "$work/steps" -s 2500 -b 20 -p 20 -e -E "$(quit_key "$viewer")" -K "$(next_key "$viewer")" -- $(launch "$viewer" "$work/burst" "$work/burst/01.jpg") \
      | sed -n 's/^exit_ms=//p' >>"$work/escape.$viewer" || true
  done
  fresh
  "$work/steps" -n 1 -g 800 -K Down -- "$program" "$work/12mp" | sed -n 's/^step=1 first_ms=\([-0-9.]*\).*/\1/p' \
    | awk '{ if ($1 >= 0) printf "%.1f\n", $1 - 20 }' >>"$work/first.glimmerdeck" || true
  start=$EPOCHREALTIME
  djpeg -scale "$scale" -outfile /dev/null "$work/12mp/2.jpg"
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/first.djpeg"
  echo "round $round done"
done

m() { if [ -s "$work/$1" ]; then median "$work/$1"; else echo -1; fi; }
echo
echo "$name against its peers, medians of $rounds rounds (ms)"
printf '%-24s' measure
for viewer in "${viewers[@]}"; do printf ' %10s' "$viewer"; done
echo
for measure in burst escape; do
  printf '%-24s' "$measure"
  for viewer in "${viewers[@]}"; do printf ' %10.1f' "$(m "$measure.$viewer")"; done
  echo
done
echo
header
for viewer in feh nsxiv gpicview; do row "burst of 19 keys ($viewer)" "$(m burst.glimmerdeck)" "$(m burst.$viewer)" -; done
for viewer in feh nsxiv gpicview; do row "Escape after 20 keys ($viewer)" "$(m escape.glimmerdeck)" "$(m escape.$viewer)" -; done
row "Escape after 20 keys (a frame)" "$(m escape.glimmerdeck)" 17 1.0
row "first changed frame (djpeg $scale)" "$(m first.glimmerdeck)" "$(m first.djpeg)" 0.25
exit $((failed > 0))
