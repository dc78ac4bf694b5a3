# SPDX-License-Identifier: MIT
# start_xvfb FIRST LAST LOG: starts a 1920x1080 virtual X server on the first display
# number from FIRST to LAST that nobody uses; sets DISPLAY and xvfb_pid. Sourced.
start_xvfb() {
  local n display=""
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display number" >&2; return 1; }
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$3" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; cat "$3" >&2; return 1; }
}
