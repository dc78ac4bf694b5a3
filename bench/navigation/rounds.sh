# SPDX-License-Identifier: MIT
# What the peers benchmarks share: the photos flipped through, each viewer's command line
# and keys, and one round of the burst, of Escape after a burst and of the first changed
# frame. Sourced after bench/startup/common.sh.
gcc -O2 -o "$work/steps" "$root/bench/navigation/steps.c" -lX11 -lXext -lXtst

mkdir -p "$work/12mp" "$work/burst"
"$build/bin/startup-photo" "$work/12mp/1.jpg" 4000 3000 0
"$build/bin/startup-photo" "$work/12mp/2.jpg" 4000 3000 1
for i in $(seq -w 1 20); do "$build/bin/startup-photo" "$work/burst/$i.jpg" 1600 1200 $((10#$i % 2)); done

have() { [ "$1" = glimmerdeck ] || command -v "$1" >/dev/null; }
# launch VIEWER FOLDER FIRST-FILE: the command line showing the folder full screen where the
# viewer can; gpicview and ristretto take a file and list its folder.
launch() {
  case $1 in
    glimmerdeck) echo "$program $2" ;;
    feh) echo "feh -F -Z $2" ;;
    nsxiv) echo "nsxiv -f -s f -r $2" ;;
    gpicview) echo "gpicview $3" ;;
    ristretto) echo "ristretto -f $3" ;;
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

# burst_round VIEWER: the burst (to burst.VIEWER) and Escape after a burst (to escape.VIEWER).
burst_round() {
  fresh
  "$work/steps" -s 2500 -b 19 -p 60 -K "$(next_key "$1")" -- $(launch "$1" "$work/burst" "$work/burst/01.jpg") \
    | sed -n 's/^burst_ms=//p' >>"$work/burst.$1" || true
  fresh
  "$work/steps" -s 2500 -b 20 -p 20 -e -E "$(quit_key "$1")" -K "$(next_key "$1")" -- \
    $(launch "$1" "$work/burst" "$work/burst/01.jpg") | sed -n 's/^exit_ms=//p' >>"$work/escape.$1" || true
}

# first_frame_round: the program's first changed frame (to first.glimmerdeck) and djpeg at
# the covering scale (to first.djpeg).
first_frame_round() {
  fresh
  "$work/steps" -n 1 -g 800 -K Down -- "$program" "$work/12mp" | sed -n 's/^step=1 first_ms=\([-0-9.]*\).*/\1/p' \
    | awk '{ if ($1 >= 0) printf "%.1f\n", $1 - 20 }' >>"$work/first.glimmerdeck" || true
  local start=$EPOCHREALTIME end
  djpeg -scale "$scale" -outfile /dev/null "$work/12mp/2.jpg"
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >>"$work/first.djpeg"
}

m() { if [ -s "$work/$1" ]; then median "$work/$1"; else echo -1; fi; }

# medians MEASURE...: a table of each measure's median per viewer in $viewers.
medians() {
  echo
  echo "$name against its peers, medians of $rounds rounds (ms)"
  printf '%-24s' measure
  for viewer in "${viewers[@]}"; do printf ' %10s' "$viewer"; done
  echo
  for measure in "$@"; do
    printf '%-24s' "$measure"
    for viewer in "${viewers[@]}"; do printf ' %10.1f' "$(m "$measure.$viewer")"; done
    echo
  done
}
