#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end checks of the start-up on the real display backend: without a session bus the
# viewer starts no bus of its own (no dbus-launch), and with one it leaves it alone.
#
# usage: tests/e2e/speed.sh BUILD-DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
samples=$build/samples
work=$(mktemp -d /tmp/glimmerdeck-e2e-speed.XXXXXX)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 87 140 "$work/xvfb.log" || { echo "e2e speed: no virtual X display" >&2; exit 1; }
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
  env "$@" PATH="$work/fake:$PATH" timeout 2 "$work/app/glimmerdeck" "$samples" >/dev/null 2>&1 || true
}
runs -u DBUS_SESSION_BUS_ADDRESS
if [ -e "$work/launched" ]; then
  echo "FAIL: without a session bus the viewer ran dbus-launch $(cat "$work/launched")" >&2
  failures=$((failures + 1))
else
  echo "ok: without a session bus no dbus-launch is run"
fi
# A session's own address is used as it stands: autolaunch: asks libdbus to launch one.
runs DBUS_SESSION_BUS_ADDRESS=autolaunch:
if [ -e "$work/launched" ]; then
  echo "ok: a session's own bus address stands"
else
  echo "FAIL: the session's bus address was replaced" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
