#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test twice: a normal build, then one with AddressSanitizer
# and UndefinedBehaviorSanitizer where any report fails the run; then the tests of work
# beside the loop under ThreadSanitizer; then each fuzz target a fixed number of runs
# from its seeds, under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# end-to-end checks and the Debian package's.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
ensure_packages "${GLIMMERDECK_PACKAGES[@]}" "${GLIMMERDECK_E2E_PACKAGES[@]}" "${GLIMMERDECK_FUZZ_PACKAGES[@]}" \
  "${GLIMMERDECK_PACKAGE_PACKAGES[@]}"

jobs=$(nproc)
here=$(pwd)

echo "== normal build =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDECK_BENCH=OFF >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300

echo "== sanitizer build =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDECK_SANITIZE=ON \
  -DGLIMMERDECK_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600

echo "== thread sanitizer: the work beside the loop =="
# Only the suites whose tests run background work, and of them only those tests: decode
# ahead, the prepared photo, the screen and its size, the folder watch and the facility.
# The every-format load runs no thread of ours, only the decoders' own pools, which take
# minutes under the sanitizer and which it cannot see into.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDECK_SANITIZE=thread \
  -DGLIMMERDECK_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target platform_tests pictures_tests viewer_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/tsan.supp" \
  ctest --test-dir build-tsan -j"$jobs" --output-on-failure --timeout 600 \
  -R '^(Background|GdiScreen|ScreenSize|ChangeNotification|FolderWatch|PreparedPhotoTest|Ahead|Burst|ScreenTurn)\.' \
  -E 'EveryFormat'

echo "== fuzz regression =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERDECK_FUZZ=ON \
  -DGLIMMERDECK_SANITIZE=ON -DGLIMMERDECK_TESTS=OFF -DGLIMMERDECK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz
fuzz/run.sh build-fuzz 20000

if [ -x tests/e2e/run.sh ]; then
  echo "== end-to-end on a real display =="
  timeout 900 tests/e2e/run.sh build
fi
if command -v lintian >/dev/null && command -v appstreamcli >/dev/null; then
  echo "== the Debian package =="
  tests/package/check.sh build-package
fi
echo "All tests passed."
