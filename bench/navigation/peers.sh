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
. "$(dirname "$0")/rounds.sh"
viewers=(glimmerdeck feh nsxiv gpicview)

echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  for viewer in "${viewers[@]}"; do
    if have "$viewer"; then burst_round "$viewer"; fi
  done
  first_frame_round
  echo "round $round done"
done

medians burst escape
echo
header
for viewer in feh nsxiv gpicview; do row "burst of 19 keys ($viewer)" "$(m burst.glimmerdeck)" "$(m burst.$viewer)" -; done
for viewer in feh nsxiv gpicview; do row "Escape after 20 keys ($viewer)" "$(m escape.glimmerdeck)" "$(m escape.$viewer)" -; done
row "Escape after 20 keys (a frame)" "$(m escape.glimmerdeck)" 17 1.0
row "first changed frame (djpeg $scale)" "$(m first.glimmerdeck)" "$(m first.djpeg)" 0.25
exit $((failed > 0))
