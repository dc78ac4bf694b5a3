# SPDX-License-Identifier: MIT
# What the shell checks share: a line per check passed or failed (the failures are
# counted in $failures), and the colour of a screenshot's pixel. Sourced.
failures=0

# No X client of the checks may hang the run.
xdotool() { timeout 10 xdotool "$@"; }
xwininfo() { timeout 10 xwininfo "$@"; }
xrandr() { timeout 10 xrandr "$@"; }
import() { timeout 10 import "$@"; }
convert() { timeout 10 convert "$@"; }
compare() { timeout 10 compare "$@"; }
wtype() { timeout 10 wtype "$@"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

pixel() {  # pixel FILE X Y: "R G B"
  convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}
near() {  # near "R G B" R G B: every channel within 40
  local got=($1) want=($2 $3 $4) i d
  [ "${#got[@]}" -eq 3 ] || return 1
  for i in 0 1 2; do
    d=$((got[i] - want[i]))
    [ "${d#-}" -le 40 ] || return 1
  done
}

# title WINDOW TEXT DESCRIPTION: waits (at most 5 s) for the display window's title.
title() {
  local got=""
  for _ in $(seq 100); do
    got=$(xdotool getwindowname "$1" 2>/dev/null || true)
    [ "$got" = "$2" ] && { pass "$3"; return 0; }
    sleep 0.05
  done
  fail "$3: the title is '$got', wanted '$2'"
}

# Waits (at most 10 s) for the process to end and checks its exit status.
expect_exit() {  # expect_exit PID STATUS DESCRIPTION
  local status=0
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$1" 2>/dev/null; then
    fail "$3: the process is still running"
    return
  fi
  wait "$1" || status=$?
  if [ "$status" -eq "$2" ]; then pass "$3"; else fail "$3: exit status $status"; fi
}

# line_since FILE FROM REGEX [SECONDS]: waits (default at most 10 s) for a line matching
# REGEX after the first FROM lines of FILE.
line_since() {
  local tries=$((${4:-10} * 20))
  for _ in $(seq "$tries"); do
    tail -n +"$(($2 + 1))" "$1" | grep -Eq -- "$3" && return 0
    sleep 0.05
  done
  return 1
}

# cpu_ticks PID: user + system time of the process in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# idle PID SECONDS TICKS: waits (at most 20 s) for a stretch of SECONDS in which the
# process spends at most TICKS clock ticks of CPU, so that its last redraw or a busy
# moment of the machine is waited out rather than failing the check; the fewest ticks
# seen in any such stretch are left in $idle_ticks.
idle() {
  local span=$(($2 * 4)) samples=() used
  idle_ticks=""
  for _ in $(seq 80); do
    samples+=("$(cpu_ticks "$1")")
    if [ "${#samples[@]}" -gt "$span" ]; then
      used=$((samples[-1] - samples[-1 - span]))
      if [ -z "$idle_ticks" ] || [ "$used" -lt "$idle_ticks" ]; then idle_ticks=$used; fi
      [ "$used" -le "$3" ] && return 0
    fi
    sleep 0.25
  done
  return 1
}
