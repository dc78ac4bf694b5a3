#!/usr/bin/env bash
# Builds a release build and starts the program on FOLDER (or on generated samples).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${GLIMMERDECK_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERDECK_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)"

bin=build-release/bin
if [ -x "$bin/glimmerdeck" ]; then
  exec "$bin/glimmerdeck" "$@"
fi
# Until the viewer exists: the platform demo on the photos of FOLDER, or on the samples
# the build generates.
if [ -x "$bin/glimmerdeck-demo" ]; then
  if [ $# -eq 0 ]; then
    set -- "$(pwd)/build-release/samples"
  fi
  exec "$bin/glimmerdeck-demo" "$@"
fi
echo "Built what exists; running its tests."
ctest --test-dir build-release -j"$(nproc)" --output-on-failure
