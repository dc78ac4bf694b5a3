#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Launch to first photo, key to next photo and peak memory of the program against feh
# and djpeg, on a virtual 1920x1080 X screen with openbox: interleaved rounds, medians.
#
#   launch: process start until the photo's final pixels are on the X screen (ttfi),
#           against `feh -F -Z` on the same photo
#   next:   Space in the platform demo (the next photo with effect 0, no transition; the
#           viewer's own taps and keys play timed effects) until its final pixels are on
#           screen, against one `djpeg` process decoding that file at the program's scale
#   memory: peak resident memory (VmHWM) showing the 12 MP photo, against feh's
#   idle:   the program's CPU use after the photo is shown
# The program is the viewer, glimmerdeck, once it is built, else the platform demo.
# Before timing, it checks that the program shows each photo fitted and centred on black,
# and that its window stays above a desktop panel.
#
# usage: bench/startup/compare.sh [build folder] [rounds]   (default: build-bench, 7)
set -euo pipefail
. "$(dirname "$0")/common.sh"
gcc -O2 -o "$work/panel" "$root/bench/startup/panel.c" -lX11

# Photos: name, size; each folder holds the photo (1.jpg) and its mirror image (2.jpg).
photos=("12mp 4000 3000" "24mp 6000 4000" "vga 640 480")
for row in "${photos[@]}"; do
  set -- $row
  mkdir -p "$work/$1"
  "$build/bin/startup-photo" "$work/$1/1.jpg" "$2" "$3" 0
  "$build/bin/startup-photo" "$work/$1/2.jpg" "$2" "$3" 1
done

# The decoder's scale for a photo on this screen, as the program picks it.
scale_of() {
  local ratio=$(( ($1 > $2 ? $1 : $2) / 1920 ))
  if [ "$ratio" -gt 8 ]; then echo 1/8; elif [ "$ratio" -gt 4 ]; then echo 1/4
  elif [ "$ratio" -gt 2 ]; then echo 1/2; else echo 1/1; fi
}

# shows FOLDER SHOT: a screenshot of the program showing the first photo of FOLDER.
shows() {
  fresh
  "$program" "$1" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  import -window root "$2"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The photo's lit box on the screen must be the fitted photo's, centred (within two pixels;
# the loader's row padding may leave up to 2 % dark at the right and bottom), and the smooth
# upper part (sky, disc, band) must look like the photo: PSNR of both blurred, so that the
# fine texture below, where resampling filters differ by design, does not count. The demo
# draws a label and a button across its top rows.
top=0
[ "$name" = glimmerdeck-demo ] && top=48
checks=0
check() {  # check STATUS DESCRIPTION
  if [ "$1" -eq 0 ]; then echo "ok: $2"; else echo "FAIL: $2"; checks=$((checks + 1)); fi
}
echo "== pixels"
for row in "${photos[@]}"; do
  set -- $row
  convert "$work/$1/1.jpg" -resize 1920x1080 -background black -gravity center -extent 1920x1080 "$work/want.png"
  shows "$work/$1" "$work/shot.png"
  box() { convert "$1" -crop 1920x$((1080 - top))+0+$top +repage -fuzz 2% -format '%@' info: | tr 'x+' '  '; }
  got=$(box "$work/shot.png")
  want=$(box "$work/want.png")
  awk -v g="$got" -v w="$want" 'BEGIN { split(g, a, " "); split(w, b, " ")
    ok = a[3] - b[3] <= 2 && b[3] - a[3] <= 2 && a[4] - b[4] <= 2 && b[4] - a[4] <= 2
    for (i = 1; i <= 2; i++) ok = ok && a[i] <= b[i] + 2 && a[i] >= b[i] * 0.98 - 2
    exit !ok }' && status=0 || status=1
  check $status "$1: fitted and centred (lit box ${got// /,} against ${want// /,})"
  region=1920x$((700 - top))+0+$top
  convert "$work/shot.png" -crop "$region" +repage -blur 0x2 "$work/got.png"
  convert "$work/want.png" -crop "$region" +repage -blur 0x2 "$work/want.png"
  psnr=$(compare -metric PSNR "$work/got.png" "$work/want.png" null: 2>&1 || true)
  awk -v p="$psnr" 'BEGIN { exit !(p + 0 >= 25) }' && status=0 || status=1
  check $status "$1: the photo's pixels (PSNR $psnr dB against the photo fitted on black, 25 wanted)"
done

echo "== panel"
"$work/panel" 32 >"$work/panel.out" &
panel_pid=$!
sleep 0.5
shows "$work/12mp" "$work/shot.png"
covered=$(convert "$work/shot.png" -crop 1920x32+0+0 +repage -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
  -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$covered" -eq 0 ] && status=0 || status=1
check $status "the window covers the panel ($covered panel pixels visible)"
kill "$panel_pid"
wait "$panel_pid" 2>/dev/null || true
panel_pid=""

echo "== references"
for row in "${photos[@]}"; do
  set -- $row
  fresh
  ttfi -s 2500 -c "$work/$1-1.ref" -- "$program" "$work/$1" >/dev/null
  ttfi -s 2500 -c "$work/$1-demo1.ref" -- "$demo" "$work/$1" >/dev/null
  ttfi -s 2500 -c "$work/$1-demo2.ref" -- "$demo" "$work/$1/2.jpg" >/dev/null
  ttfi -s 2500 -c "$work/$1-feh.ref" -- feh -F -Z "$work/$1/1.jpg" >/dev/null
done

echo "== $rounds rounds"
for round in $(seq "$rounds"); do
  for row in "${photos[@]}"; do
    set -- $row
    fresh
    out=$(ttfi -k 1 -m "$work/$1-1.ref" -- "$program" "$work/$1" || true)
    echo "$out" | field t_match_ms >>"$work/$1.launch"
    echo "$out" | field vmhwm_kb >>"$work/$1.hwm"
    echo "$out" | field idle_cpu_pct >>"$work/$1.idle"
    out=$(ttfi -m "$work/$1-demo1.ref" -p "$work/$1-demo2.ref" -K space -- "$demo" "$work/$1" || true)
    echo "$out" | field t_next_ms >>"$work/$1.next"
    out=$(ttfi -m "$work/$1-feh.ref" -- feh -F -Z "$work/$1/1.jpg" || true)
    echo "$out" | field t_match_ms >>"$work/$1.feh"
    echo "$out" | field vmhwm_kb >>"$work/$1.fehhwm"
    start=$EPOCHREALTIME
    djpeg -scale "$(scale_of "$2" "$3")" -outfile /dev/null "$work/$1/2.jpg"
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/$1.djpeg"
  done
  echo "round $round done"
done

failed=$checks
echo
echo "$name, medians of $rounds rounds"
header
for row in "${photos[@]}"; do
  set -- $row
  case $1 in 12mp) limit=0.7 ;; 24mp) limit=0.5 ;; *) limit=1.0 ;; esac
  row "launch $1 $2x$3 (ms, feh)" "$(median "$work/$1.launch")" "$(median "$work/$1.feh")" $limit
done
for row in "${photos[@]}"; do
  set -- $row
  row "demo next $1 (ms, djpeg $(scale_of "$2" "$3"))" "$(median "$work/$1.next")" "$(median "$work/$1.djpeg")" 1.0
done
row "peak memory 12mp (MB, feh)" "$(awk -v k="$(median "$work/12mp.hwm")" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$(median "$work/12mp.fehhwm")" 'BEGIN { print k / 1024 }')" 1.0
idle=$(cat "$work"/*.idle | grep -E '^[0-9.]+$' | sort -g | tail -1 || true)
verdict=$(awk -v i="${idle:--1}" 'BEGIN { print (i == 0) ? "PASS" : "FAIL" }')
[ "$verdict" = PASS ] || failed=$((failed + 1))
printf '%-34s %10s %10s %7s %7s  %s\n' "idle CPU after shown (%, max)" "${idle:--1}" - - 0 "$verdict"
exit $((failed > 0))
