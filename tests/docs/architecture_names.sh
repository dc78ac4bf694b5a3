#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keeps docs/ARCHITECTURE.md true to the tree: every GLIMMERDECK_ variable it names is
# read somewhere in the code or scripts, and every path it names in backticks (a source
# folder, a file, a script, a pattern) exists.
# usage: tests/docs/architecture_names.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
doc=$root/docs/ARCHITECTURE.md
[ -f "$doc" ] || { echo "FAIL: $doc is missing"; exit 1; }
failures=0

for name in $(grep -oE 'GLIMMERDECK_[A-Z0-9_]+' "$doc" | sort -u); do
  if ! grep -rqF --include='*.cpp' --include='*.h' --include='*.c' --include='*.sh' --include='*.cmake' \
      --include=CMakeLists.txt "$name" "$root"/{platform,foundation,settings,pictures,toolkit,viewer,tests,bench,fuzz,scripts,samples} 2>/dev/null; then
    echo "docs/ARCHITECTURE.md names $name, which no code or script reads"
    failures=$((failures + 1))
  fi
done

# Paths: backticked text that starts with one of the tree's top folders.
top='(platform|foundation|settings|pictures|toolkit|viewer|tests|bench|fuzz|scripts|samples|docs|contrib)/'
while IFS= read -r path; do
  # shellcheck disable=SC2206
  matches=($root/$path)
  if [ ! -e "${matches[0]}" ]; then
    echo "docs/ARCHITECTURE.md names $path, which does not exist"
    failures=$((failures + 1))
  fi
done < <(grep -oE '`[^` ]+`' "$doc" | tr -d '`' | grep -E "^$top" | sort -u)

if [ "$failures" -gt 0 ]; then
  echo "FAIL: docs/ARCHITECTURE.md names what the tree does not have (above)"
  exit 1
fi
echo "PASS: every name docs/ARCHITECTURE.md gives exists"
