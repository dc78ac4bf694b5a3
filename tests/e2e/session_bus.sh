#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the session bus at start-up on the real display backend: without a
# session bus the viewer starts no bus of its own (no dbus-launch), and with one it leaves it
# alone. Each run counts only when the viewer got as far as loading its first photo.
#
# usage: tests/e2e/session_bus.sh BUILD-DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
. "$(dirname "$0")/../../scripts/harness.sh"
work_folder e2e-bus
start_xvfb 87 140 "$work/xvfb.log" || { echo "e2e session bus: no virtual X display" >&2; exit 1; }
export XDG_RUNTIME_DIR=$work/runtime GLIMMERDECK_BACKEND=sdl
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset GLIMMERDECK_SCREEN

# A dbus-launch first on the PATH that only leaves a mark.
mkdir "$work/fake"
printf '#!/bin/sh\necho "$@" >>%s/launched\nexit 1\n' "$work" >"$work/fake/dbus-launch"
chmod +x "$work/fake/dbus-launch"

failures=0
# runs ENV...: the viewer on the samples for two seconds, with the fake first on the PATH.
runs() {
  mkdir -p "$work/app"
  cp "$bin/glimmerdeck" "$bin/"*.so "$work/app/"
  rm -f "$work/launched" "$work/app/"*.cfg
  env "$@" GLIMMERDECK_LOGMASK=1 PATH="$work/fake:$PATH" timeout 2 "$work/app/glimmerdeck" "$samples" \
    >"$work/log" 2>&1 || true
}
# reached: the run got past the display's start to its first photo, where a bus would be.
reached() {
  grep -q 'Loading Image' "$work/log" && return 0
  echo "FAIL: the viewer never loaded its first photo: $(tail -3 "$work/log")" >&2
  failures=$((failures + 1))
  return 1
}
runs -u DBUS_SESSION_BUS_ADDRESS
if ! reached; then
  :
elif [ -e "$work/launched" ]; then
  echo "FAIL: without a session bus the viewer ran dbus-launch $(cat "$work/launched")" >&2
  failures=$((failures + 1))
else
  echo "ok: without a session bus no dbus-launch is run"
fi
# A session's own address is used as it stands: autolaunch: asks libdbus to launch one.
runs DBUS_SESSION_BUS_ADDRESS=autolaunch:
if ! reached; then
  :
elif [ -e "$work/launched" ]; then
  echo "ok: a session's own bus address stands"
else
  echo "FAIL: the session's bus address was replaced" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
