# SPDX-License-Identifier: MIT
# What the shell checks share: a line per check passed or failed (the failures are
# counted in $failures), and the colour of a screenshot's pixel. Sourced.
failures=0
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
