#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a release build and starts the viewer on FOLDER, or on the generated samples.
# GLIMMERDECK_RUN_BUILD names a build folder that is configured already (the end-to-end
# checks use their own) instead of build-release.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${GLIMMERDECK_PACKAGES[@]}"

build=${GLIMMERDECK_RUN_BUILD:-build-release}
if [ -z "${GLIMMERDECK_RUN_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERDECK_BENCH=OFF >/dev/null
fi
# Only the program, its modules and the samples: a first start need not wait for the tests.
cmake --build "$build" -j"$(nproc)" --target glimmerdeck samples

# The samples only for a first start: later, without a folder, the remembered one is shown.
if [ $# -eq 0 ] && ! grep -qs 'Folder="[^"]' "$build/bin/glimmerdeck.cfg"; then
  set -- "$(cd "$build" && pwd)/samples"
fi
exec "$build/bin/glimmerdeck" "$@"
