#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package as a distribution would take it: that CHANGELOG.md turns
# into a Debian changelog; then builds the package with scripts/package.sh, runs lintian
# --pedantic (any tag that is not overridden fails), checks the copyright file against
# LICENSE, validates the AppStream metadata against the packaged tree and the desktop
# entry, and checks that the packaged manual renders without warnings, gives lexgrog its
# NAME line, carries the package's version and names every GLIMMERDECK_ variable the
# program reads.
#
# usage: tests/package/check.sh [BUILD-DIR]   (default: a scratch folder, removed after)
set -euo pipefail
trap 'echo "package: unexpected failure at line $LINENO" >&2' ERR

source=$(cd "$(dirname "$0")/../.." && pwd)
for tool in lintian appstreamcli desktop-file-validate man lexgrog dpkg-deb /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (see scripts/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/glimmerdeck-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
build=${1:-$work/build}

. "$(dirname "$0")/../e2e/checks.sh"

echo "== changelog"
# The Debian changelog made from a CHANGELOG.md: releases only, newest first, items and
# their continuations kept, each entry dated on its release day with the right weekday.
cat >"$work/CHANGELOG.md" <<'END'
# Changelog

## Unreleased

- Not released.

## 1.1.0 - 2028-02-29

- A change whose text goes on
  over a second line.

## 1.0.0 - 2000-03-01

- First.
END
cmake -DSOURCE="$work/CHANGELOG.md" -DOUTPUT="$work/changelog" -DPACKAGE=glimmerdeck -DREVISION=1 \
  "-DMAINTAINER=A <a@example.org>" -P "$source/viewer/Changelog.cmake"
parsed() { dpkg-parsechangelog -l "$work/changelog" --count 1 --offset "$1" -S "$2" 2>>"$work/parse.err"; }
got="$(parsed 0 Version) $(parsed 0 Date) | $(parsed 1 Version) $(parsed 1 Date) | $(parsed 0 Changes | grep -E '^  ' | tr -s ' \n' ' ')"
want="1.1.0-1 $(date -u -R -d 2028-02-29) | 1.0.0-1 $(date -u -R -d 2000-03-01) |  * A change whose text goes on over a second line. "
[ "$got" = "$want" ] && [ ! -s "$work/parse.err" ] && pass "CHANGELOG.md becomes a Debian changelog" ||
  fail "changelog: '$got', wanted '$want'; $(cat "$work/parse.err")"

echo "== building the package"
deb=$("$source/scripts/package.sh" "$build" 2>"$work/build.log") ||
  { cat "$work/build.log" >&2; echo "package: the build failed" >&2; exit 1; }
pass "built $(basename "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root"

echo "== dependencies"
# The program needs libpng nowhere (only the tests' screen hook writes PNG files); names in
# other scripts need the fonts the text tests draw with.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $depends != *libpng* ]] && pass "no dependency on libpng" || fail "Depends names libpng: $depends"
missing=()
for font in fonts-wqy-microhei fonts-tlwg-loma-otf fonts-lohit-deva fonts-noto-color-emoji; do
  [[ $recommends == *"$font"* ]] || missing+=("$font")
done
[ ${#missing[@]} -eq 0 ] && pass "recommends the CJK, Thai, Devanagari and emoji fonts" ||
  fail "Recommends lacks ${missing[*]}: $recommends"

echo "== lintian"
# Errors and warnings must be fixed; info and pedantic tags fixed or overridden with a
# reason in the package's override file, which lintian then leaves out of its report.
lintian --pedantic --info --tag-display-limit 0 "$deb" >"$work/lintian.out" 2>&1 || true
if grep -E '^[EWIPX]: ' "$work/lintian.out" >"$work/tags"; then
  fail "lintian --pedantic reports:"
  cat "$work/tags" >&2
else
  pass "lintian --pedantic reports nothing that is not overridden"
fi

echo "== copyright"
# lintian only looks for the file: the format and the texts are checked here.
if out=$(/usr/bin/python3 "$source/tests/package/copyright.py" "$root/usr/share/doc/glimmerdeck/copyright" \
  "$source/LICENSE" 2>&1); then
  pass "the copyright file is machine-readable and carries LICENSE's text"
else
  fail "copyright: $out"
fi

echo "== AppStream metadata and desktop entry"
# Offline: the screenshots and the home page cannot be fetched here.
if appstreamcli validate-tree --no-net --pedantic "$root" >"$work/appstream.out" 2>&1; then
  pass "appstreamcli validate-tree: the metainfo, its desktop entry and icon"
else
  fail "appstreamcli validate-tree: $(cat "$work/appstream.out")"
fi
desktop=$root/usr/share/applications/glimmerdeck.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
# Software centres and file managers must agree on what the viewer opens.
metainfo=$(sed -nE 's|.*<mediatype>(.*)</mediatype>.*|\1|p' "$root"/usr/share/metainfo/*.metainfo.xml | sort | tr '\n' ' ')
entry=$(sed -nE 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
[ -n "$entry" ] && [ "$metainfo" = "$entry" ] && pass "the metainfo and the desktop entry name the same types: $entry" ||
  fail "MIME types differ: metainfo '$metainfo', desktop entry '$entry'"

echo "== manual page"
manual=$work/glimmerdeck.1
zcat "$root/usr/share/man/man1/glimmerdeck.1.gz" >"$manual"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null || echo "man failed")
[ -z "$warnings" ] && pass "man --warnings renders it without a warning" || fail "man --warnings: $warnings"
name=$(lexgrog "$manual" 2>&1 || true)
[[ "$name" == *'"glimmerdeck - '* ]] && pass "lexgrog reads the NAME line" || fail "lexgrog: $name"
version=$(dpkg-deb -f "$deb" Version)
grep -q "^\.TH GLIMMERDECK 1 .*\"Glimmerdeck ${version%-*}\"" "$manual" &&
  pass "the manual is of version ${version%-*}" || fail "the manual's .TH line is not of version ${version%-*}"
# The program's own sources; tests, benchmarks and fuzz targets read variables of their own.
mapfile -t variables < <(grep -rhoE 'getenv\("GLIMMERDECK_[A-Z0-9_]+"' "$source" \
  --include='*.cpp' --include='*.h' --exclude-dir='build*' --exclude-dir=tests --exclude-dir=bench \
  --exclude-dir=fuzz | sed -E 's/getenv\("(.*)"/\1/' | sort -u)
[ ${#variables[@]} -gt 0 ] || fail "no getenv(\"GLIMMERDECK_...\") found in $source"
missing=()
for variable in "${variables[@]}"; do
  grep -q -- "$variable" "$manual" || missing+=("$variable")
done
[ ${#missing[@]} -eq 0 ] && pass "the manual names ${variables[*]}" || fail "the manual does not name ${missing[*]}"

if [ "$failures" -ne 0 ]; then
  echo "package: $failures check(s) failed" >&2
  exit 1
fi
echo "package: all checks passed"
