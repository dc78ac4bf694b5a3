#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads every #include of the system's sources and fails on one that runs the wrong way:
# a layer that looks up (viewer -> toolkit -> pictures -> settings -> foundation ->
# platform), a room of the platform that looks up inside it, a private platform header
# or a display/OS library seen above the platform.
# usage: tests/layers/include_directions.sh [source root]   (default: this checkout)
#        tests/layers/include_directions.sh --self-test
set -uo pipefail

# What each place may include with "...": the first folder of the path. Files of the
# same folder (no slash) are always allowed.
declare -A MAY=(
  [foundation]="foundation platform"
  [settings]="settings foundation platform"
  [pictures]="pictures settings foundation platform"
  [toolkit]="toolkit pictures settings foundation platform"
  [viewer]="viewer toolkit pictures settings foundation platform"
  [platform/include]="platform"
  [platform/kernel]="kernel platform"
  [platform/backend]="backend kernel platform"
  [platform/gdi]="gdi backend kernel platform"
  [platform/instance]="instance backend kernel platform"
  [platform/user]="user gdi instance backend kernel platform"
  [platform/modules]="user gdi backend kernel platform"
  [platform/main]="user gdi instance backend kernel platform"
  [platform/testing]="platform"
)
# <...> headers that only the platform may use: the display, drawing and text libraries
# and the operating system's own interfaces.
PRIVATE_LIBS='^(SDL|pixman|ft2build|freetype|fontconfig|harfbuzz|hb[.-]|fribidi|X11/|wayland|xkbcommon|dlfcn\.h|unistd\.h|fcntl\.h|dirent\.h|poll\.h|pthread\.h|sys/)'
# Inside the platform, only the backends and the run-time modules know SDL exists.
SDL_ROOMS='^platform/(backend|modules)'

check_tree() {
  local root=$1 failures=0
  local place file line number text target first
  for place in "${!MAY[@]}"; do
    [ -d "$root/$place" ] || continue
    while IFS= read -r file; do
      while IFS=: read -r number text; do
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
          target=${BASH_REMATCH[1]}
          [[ $target == */* ]] || continue
          first=${target%%/*}
          if [[ " ${MAY[$place]} " != *" $first "* ]]; then
            echo "${file#"$root"/}:$number: includes \"$target\"; $place may include only: ${MAY[$place]}"
            failures=$((failures + 1))
          elif [ "$first" = platform ] && [ ! -f "$root/platform/include/$target" ]; then
            echo "${file#"$root"/}:$number: includes \"$target\", which is not a public platform header"
            failures=$((failures + 1))
          fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
          target=${BASH_REMATCH[1]}
          if [[ $place != platform/* ]] && [[ $target =~ $PRIVATE_LIBS ]]; then
            echo "${file#"$root"/}:$number: includes <$target>, which only the platform may use"
            failures=$((failures + 1))
          elif [[ $place == platform/* ]] && [[ $target == SDL* ]] && ! [[ $place =~ $SDL_ROOMS ]]; then
            echo "${file#"$root"/}:$number: includes <$target>; only the display backends and modules know SDL"
            failures=$((failures + 1))
          fi
        fi
      done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$root/$place" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \))
  done
  # A room of the platform that the table above does not know is a room nobody ranked.
  for room in "$root"/platform/*/; do
    room=${room%/}
    room=platform/${room##*/}
    [ -n "${MAY[$room]+x}" ] || { echo "$room: a room of the platform without a place in the layer table"; failures=$((failures + 1)); }
  done
  return $((failures > 0))
}

self_test() {
  local tree
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' RETURN
  mkdir -p "$tree/platform/include/platform" "$tree/platform/kernel" "$tree/platform/gdi" "$tree/pictures"
  touch "$tree/platform/include/platform/kernel.h" "$tree/platform/gdi/Screen.h"
  printf '#include "platform/kernel.h"\n' >"$tree/platform/kernel/Time.cpp"
  printf '#include "platform/kernel.h"\n#include <vector>\n' >"$tree/pictures/Photo.cpp"
  check_tree "$tree" >/dev/null || { echo "FAIL: a sound tree was refused"; return 1; }
  local wrong
  for wrong in 'platform/kernel/Time.cpp:#include "gdi/Screen.h"' \
               'pictures/Photo.cpp:#include "toolkit/cwImage.h"' \
               'pictures/Photo.cpp:#include "platform/gdi/Screen.h"' \
               'pictures/Photo.cpp:#include <SDL2/SDL.h>' \
               'platform/gdi/Font.cpp:#include <SDL.h>'; do
    local file=${wrong%%:*} saved
    saved=$(cat "$tree/$file" 2>/dev/null || true)
    printf '%s\n' "${wrong#*:}" >>"$tree/$file"
    if check_tree "$tree" >/dev/null; then echo "FAIL: not caught: $wrong"; return 1; fi
    printf '%s\n' "$saved" >"$tree/$file"
  done
  mkdir -p "$tree/platform/attic"
  if check_tree "$tree" >/dev/null; then echo "FAIL: an unranked room was not caught"; return 1; fi
  echo "PASS: the check catches wrong-way includes"
}

if [ "${1:-}" = --self-test ]; then
  self_test
  exit $?
fi
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
if check_tree "$root"; then
  echo "PASS: every include looks down"
else
  echo "FAIL: includes that run the wrong way (above)"
  exit 1
fi
