#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kiosk recipe: the systemd unit passes systemd-analyze verify, and its command line,
# the program swapped for the build's, shows the photo under a headless cage as an
# unprivileged user (cage will not run as root).
#
# usage: tests/e2e/kiosk.sh BUILD-DIR
set -euo pipefail
trap 'echo "kiosk: unexpected failure at line $LINENO" >&2' ERR

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
here=$(cd "$(dirname "$0")/../.." && pwd)
unit=$here/contrib/kiosk/glimmerdeck-kiosk@.service
. "$here/scripts/harness.sh"
requires kiosk systemd-analyze cage grim convert man
work_folder kiosk
. "$(dirname "$0")/checks.sh"

echo "== kiosk: the unit"
# The manual page it names is the one the package installs.
mkdir -p "$work/man/man1"
cp "$here/viewer/data/glimmerdeck.1" "$work/man/man1/"
verified=0
said=$(MANPATH="$work/man:" systemd-analyze verify "$unit" 2>&1) || verified=$?
[ "$verified" -eq 0 ] && [ -z "$said" ] && pass "systemd-analyze verify finds nothing to say" ||
  fail "systemd-analyze verify: status $verified: $said"

echo "== kiosk: its command line under a headless cage"
photos=$work/photos
mkdir -p "$photos" "$work/prog" "$work/home"
mkdir -m 700 "$work/runtime"
cp "$build/samples/01-halves.jpg" "$photos/"
cp "$bin/glimmerdeck" "$bin/libplatform.so" "$bin/imgdecmp.so" "$bin/aygshell.so" "$work/prog/"
command=$(sed -n 's/^ExecStart=//p' "$unit")
command=${command//\/usr\/bin\/glimmerdeck/$work/prog/glimmerdeck}
command=${command//%f/$photos}
# A headless cage's screen copy waits for a frame that something changed: a slide show of
# one second keeps them coming where the unit's ten would leave the copy black.
command=$(sed -E 's/--slideshow=[0-9]+/--slideshow=1/' <<<"$command")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
environment=(XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" WLR_BACKENDS=headless WLR_RENDERER=pixman
  WLR_LIBINPUT_NO_DEVICES=1 $(sed -n 's/^Environment=//p' "$unit"))
# shellcheck disable=SC2086 # the unit's command line is split as systemd splits it
"${as_user[@]}" env -i PATH="$PATH" "${environment[@]}" $command >"$work/cage.out" 2>"$work/cage.err" &
cage_pid=$!
pids+=("$cage_pid")
shown=""
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  if "${as_user[@]}" env XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-0 grim "$work/shot.png" 2>/dev/null; then
    # The photo's red and blue halves fill the 1280x720 output side by side.
    left=$(pixel "$work/shot.png" 400 360) right=$(pixel "$work/shot.png" 880 360)
    { near "$left" 220 30 30 && near "$right" 30 40 220; } || { near "$left" 30 40 220 && near "$right" 220 30 30; } &&
      { shown=yes; break; }
  fi
  sleep 0.2
done
[ -n "$shown" ] && pass "cage shows the photo full screen" ||
  fail "cage shows no photo: $(tail -3 "$work/cage.err" 2>/dev/null)"
grep -q 'TimeOut="1"' "$work/home/.config/glimmerdeck/glimmerdeck.cfg" "$work/prog/glimmerdeck.cfg" 2>/dev/null &&
  pass "the slide-show interval of the command line is remembered" || fail "no settings with the interval"
kill "$cage_pid" 2>/dev/null || true
wait "$cage_pid" 2>/dev/null || true
cage_pid=""
[ "$failures" -eq 0 ] || exit 1
echo "kiosk: all checks passed"
