#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program against the Linux photo viewers people compare it with, in one run on a
# virtual 1920x1080 X screen with openbox (interleaved rounds, medians, each figure a ratio
# to a yardstick measured in the same round):
#   launch 640x480 / 12 MP: process start until the photo's final pixels (ttfi), against
#       feh, nsxiv, gpicview and ristretto; targets 640x480 <= 0.8x feh and <= 1.0x gpicview
#   launch 10,000 / 100,000 photos (links to one 640x480 photo): targets <= 0.8x feh and
#       <= 1.0x ristretto
#   burst: 19 presses of each viewer's next key 60 ms apart on 20 photos of 1600x1200,
#       from the first press to the last photo's final frame; and Escape right after 20
#       quick presses, until the process has ended
#   first changed frame: Down to the first changed frame on the 12 MP photos (less the
#       push's first 20 ms pause), against one djpeg decoding the photo at the smallest
#       scale that covers the screen; target <= 0.25
#   Wayland: the 12 MP launch on weston's kiosk shell (nested full size in the X screen),
#       against the X11 launch of the same build and imv's native Wayland launch;
#       targets <= 1.2x X11 and <= 0.5x imv
# A viewer that is not installed or never shows its photo gets -1.
#
# usage: bench/startup/peers.sh [build folder] [rounds]   (default: build-bench, 5)
set -euo pipefail
default_rounds=5
. "$(dirname "$0")/common.sh"
. "$root/bench/navigation/rounds.sh"

mkdir "$work/vga"
"$build/bin/startup-photo" "$work/vga/1.jpg" 640 480 0
photo_folder "$work/vga/1.jpg" "$work/10k" 10000
photo_folder "$work/vga/1.jpg" "$work/100k" 100000
sleep 1  # listings of folders changed a moment ago are not reused

viewers=(glimmerdeck feh nsxiv gpicview ristretto)

launches=("vga vga/1.jpg" "12mp 12mp/1.jpg" "10k 10k/IMG_1.JPG" "100k 100k/IMG_1.JPG")
echo "== references"
for row in "${launches[@]}"; do
  set -- $row
  for viewer in "${viewers[@]}"; do
    have "$viewer" || continue
    fresh
    ttfi -s 4000 -c "$work/$1-$viewer.ref" -- $(launch "$viewer" "$work/$1" "$work/$2") >/dev/null || true
  done
done

# Wayland: weston's kiosk shell nested in the X screen; the X11 figures come from openbox.
# Debian's imv installs its Wayland program as imv-wayland (imv itself is a chooser script).
imv_wayland=$(command -v imv-wayland || command -v imv || true)
wayland_round() {
  local socket=glimmerdeck-peers-$$ weston_pid
  kill "$wm_pid" 2>/dev/null || true
  weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --shell=kiosk-shell.so \
    --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.05; done
  sleep 0.5
  local app=(env -u DISPLAY WAYLAND_DISPLAY="$socket" "$program" "$work/12mp")
  local imv=(env -u DISPLAY WAYLAND_DISPLAY="$socket" "$imv_wayland" -f "$work/12mp/1.jpg")
  [ -f "$work/wl-app.ref" ] || { fresh; ttfi -s 4000 -c "$work/wl-app.ref" -- "${app[@]}" >/dev/null || true; }
  fresh
  ttfi -m "$work/wl-app.ref" -- "${app[@]}" | field t_match_ms >>"$work/wl.glimmerdeck" || true
  if [ -n "$imv_wayland" ]; then
    [ -f "$work/wl-imv.ref" ] || { ttfi -s 4000 -c "$work/wl-imv.ref" -- "${imv[@]}" >/dev/null || true; }
    ttfi -m "$work/wl-imv.ref" -- "${imv[@]}" | field t_match_ms >>"$work/wl.imv" || true
  fi
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
}

echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  for row in "${launches[@]}"; do
    set -- $row
    for viewer in "${viewers[@]}"; do
      have "$viewer" && [ -f "$work/$1-$viewer.ref" ] || continue
      fresh
      ttfi -m "$work/$1-$viewer.ref" -- $(launch "$viewer" "$work/$1" "$work/$2") | field t_match_ms \
        >>"$work/$1.$viewer" || true
    done
  done
  for viewer in "${viewers[@]}"; do
    if have "$viewer"; then burst_round "$viewer"; fi
  done
  first_frame_round
  wayland_round
  echo "round $round done"
done

medians vga 12mp 10k 100k burst escape
echo
header
row "launch 640x480 (feh)" "$(m vga.glimmerdeck)" "$(m vga.feh)" 0.8
row "launch 640x480 (gpicview)" "$(m vga.glimmerdeck)" "$(m vga.gpicview)" 1.0
row "launch 12 MP (feh)" "$(m 12mp.glimmerdeck)" "$(m 12mp.feh)" -
row "launch 10,000 photos (feh)" "$(m 10k.glimmerdeck)" "$(m 10k.feh)" 0.8
row "launch 100,000 (ristretto)" "$(m 100k.glimmerdeck)" "$(m 100k.ristretto)" 1.0
row "burst of 19 keys (feh)" "$(m burst.glimmerdeck)" "$(m burst.feh)" -
row "Escape after 20 keys (feh)" "$(m escape.glimmerdeck)" "$(m escape.feh)" -
row "first changed frame (djpeg $scale)" "$(m first.glimmerdeck)" "$(m first.djpeg)" 0.25
row "Wayland 12 MP (own X11)" "$(m wl.glimmerdeck)" "$(m 12mp.glimmerdeck)" 1.2
row "Wayland 12 MP (imv)" "$(m wl.glimmerdeck)" "$(m wl.imv)" 0.5
exit $((failed > 0))
