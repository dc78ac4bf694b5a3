#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package in BUILD-DIR (default build-package) as Debian builds
# packages: a Release build with the compiler and linker flags of dpkg-buildflags, every
# hardening feature on. Prints the path of the .deb.
#
# usage: scripts/package.sh [BUILD-DIR]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source/build-package}
for tool in dpkg-buildflags dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (dpkg-dev, file)" >&2; exit 1; }
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) go with the compiler's.
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLIMMERDECK_TESTS=OFF -DGLIMMERDECK_BENCH=OFF -DGLIMMERDECK_SANITIZE=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
cmake --build "$build" -j"${GLIMMERDECK_JOBS:-$(nproc)}" >&2
rm -f "$build"/glimmerdeck_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/glimmerdeck_*.deb
