#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the package as a user of the system would meet it: installs the .deb, runs the
# installed viewer as the unprivileged user nobody (no home folder) on a virtual X
# display, steps to a GIF photo (decoded by the installed run-time module), quits it, and
# purges the package, which must take every file it brought. Changes the system: run it
# as root on a machine where that is wanted, never from test.sh.
#
# usage: tests/package/install-run.sh PACKAGE.deb SAMPLE-PHOTOS-FOLDER
set -euo pipefail
trap 'echo "install-run: unexpected failure at line $LINENO" >&2' ERR

deb=$(realpath "$1")
photos=$(realpath "$2")
[ "$(id -u)" -eq 0 ] || { echo "install-run: run as root (it installs and purges the package)" >&2; exit 1; }
. "$(dirname "$0")/../../scripts/harness.sh"
requires install-run Xvfb xdotool xdpyinfo apt-get
work_folder install
chmod 755 "$work"

. "$(dirname "$0")/../e2e/checks.sh"
apt() { flock /tmp/apt.lock apt-get "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }; }
start_xvfb 150 190 "$work/xvfb.log"

apt install -y --no-install-recommends "$deb"
mapfile -t files < <(dpkg -L glimmerdeck | while read -r f; do [ -d "$f" ] || echo "$f"; done)
pass "installed ${#files[@]} files"

# Copies nobody can read, and folders of nobody's own for the channel and the output.
mkdir -m 755 "$work/photos" "$work/out" "$work/runtime"
cp "$photos"/*.jpg "$photos"/*.gif "$work/photos/"
chmod 644 "$work/photos"/*
chown nobody "$work/out" "$work/runtime"
chmod 700 "$work/runtime"
su -s /bin/sh nobody -c "cd / && (env DISPLAY=$DISPLAY XDG_RUNTIME_DIR=$work/runtime GLIMMERDECK_SCREEN=320x240 \
  glimmerdeck '$work/photos' >'$work/out/viewer.out' 2>'$work/out/viewer.err'; echo \$? >'$work/out/status') &"

title=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^/' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && title=$(xdotool getwindowname "$wid") && viewer_pid=$(xdotool getwindowpid "$wid") && pids+=("$viewer_pid") && break
  sleep 0.1
done
first=$(ls "$work/photos" | head -1)
[ "$title" = "$work/photos/$first" ] && pass "the installed viewer shows $first as nobody" ||
  fail "title '$title', wanted $work/photos/$first; $(cat "$work/out/viewer.err")"
if [ -n "$title" ]; then
  xdotool mousemove --window "$wid" 160 236 click 1  # the bottom edge: the last photo
  last=$(ls "$work/photos" | tail -1)
  for _ in $(seq 50); do [ "$(xdotool getwindowname "$wid")" = "$work/photos/$last" ] && break; sleep 0.1; done
  [ "$(xdotool getwindowname "$wid")" = "$work/photos/$last" ] &&
    pass "the bottom edge shows $last through the installed decoder module" ||
    fail "after the bottom edge the title is '$(xdotool getwindowname "$wid")'"
  xdotool key Escape
fi
for _ in $(seq 100); do [ -s "$work/out/status" ] && break; sleep 0.1; done
[ "$(cat "$work/out/status" 2>/dev/null)" = 0 ] && pass "Escape ends it with status 0" ||
  fail "exit status '$(cat "$work/out/status" 2>/dev/null)'; $(cat "$work/out/viewer.err")"
extra=$(ls /usr/lib/glimmerdeck | grep -vxE 'glimmerdeck|libplatform\.so|imgdecmp\.so|aygshell\.so' || true)
[ -z "$extra" ] && pass "nothing was written into the program folder" || fail "written beside the program: $extra"

apt purge -y glimmerdeck
left=()
for f in "${files[@]}"; do [ -e "$f" ] || [ -L "$f" ] && left+=("$f"); done
[ -d /usr/lib/glimmerdeck ] && left+=(/usr/lib/glimmerdeck)
[ ${#left[@]} -eq 0 ] && pass "the purge removes every file" || fail "left after the purge: ${left[*]}"

if [ "$failures" -ne 0 ]; then
  echo "install-run: $failures check(s) failed" >&2
  exit 1
fi
echo "install-run: all checks passed"
