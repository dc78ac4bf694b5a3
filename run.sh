#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a release build and starts the viewer on FOLDER, or on the generated samples.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${GLIMMERDECK_PACKAGES[@]}"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERDECK_BENCH=OFF >/dev/null
# Only the program, its modules and the samples: a first start need not wait for the tests.
cmake --build build-release -j"$(nproc)" --target glimmerdeck samples

# The samples only for a first start: later, without a folder, the remembered one is shown.
if [ $# -eq 0 ] && ! grep -qs 'Folder="[^"]' build-release/bin/glimmerdeck.cfg; then
  set -- "$(pwd)/build-release/samples"
fi
exec build-release/bin/glimmerdeck "$@"
