#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Launch on a big folder: process start until the first photo's final pixels are on a
# virtual 1920x1080 X screen with openbox, for folders of 10,000 and 100,000 photos,
# against feh (-F -Z) and nsxiv (-f -s f) on the same folder: interleaved rounds, medians.
# Every photo of a folder is a link to one 640x480 photo, so whichever photo a viewer
# shows first, the screen is the same; each viewer is timed against its own picture.
# Targets: 10,000 photos at most 0.8x feh's time, 100,000 at most 1.0x.
#
# usage: bench/startup/folders.sh [build folder] [rounds]   (default: build-bench, 7)
set -euo pipefail
. "$(dirname "$0")/common.sh"

"$build/bin/startup-photo" "$work/photo.jpg" 640 480 0
folders=("10k 10000 0.8" "100k 100000 1.0")
for row in "${folders[@]}"; do
  set -- $row
  photo_folder "$work/photo.jpg" "$work/$1" "$2"
done
# A folder changed a moment ago is listed afresh; let the listings settle as a camera's do.
sleep 1

viewers=(glimmerdeck feh nsxiv)
launch() {  # launch VIEWER FOLDER: the command line
  case $1 in
    glimmerdeck) echo "$program $2" ;;
    feh) echo "feh -F -Z $2" ;;
    nsxiv) echo "nsxiv -f -s f -r $2" ;;
  esac
}

echo "== references"
for row in "${folders[@]}"; do
  set -- $row
  for viewer in "${viewers[@]}"; do
    fresh
    ttfi -s 4000 -c "$work/$1-$viewer.ref" -- $(launch "$viewer" "$work/$1") >/dev/null
  done
done

echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  for row in "${folders[@]}"; do
    set -- $row
    for viewer in "${viewers[@]}"; do
      fresh
      out=$(ttfi -m "$work/$1-$viewer.ref" -- $(launch "$viewer" "$work/$1") || true)
      echo "$out" | field t_match_ms >>"$work/$1.$viewer"
    done
  done
  echo "round $round done"
done

echo
echo "$name on big folders, medians of $rounds rounds"
header
for row in "${folders[@]}"; do
  set -- $row
  row "launch $1 photos (ms, feh)" "$(median "$work/$1.glimmerdeck")" "$(median "$work/$1.feh")" "$3"
  row "launch $1 photos (ms, nsxiv)" "$(median "$work/$1.glimmerdeck")" "$(median "$work/$1.nsxiv")" -
done
exit $((failed > 0))
