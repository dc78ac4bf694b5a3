#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Quality of the default stretch: a 4000x3000 photo-like picture shrunk to 1920x1440 by
# StretchBlt, against ImageMagick's Lanczos resize of the same picture (PSNR in dB).
# Usage: bench/gdi/compare.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build}"
. "$here/scripts/deps.sh"
ensure_packages "${GLIMMERDECK_BENCH_PACKAGES[@]}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
GLIMMERDECK_BACKEND=headless "$build/bin/bench_gdi" --write-stretch "$work"
convert "$work/photo.ppm" -filter Lanczos -resize 1920x1440\! "$work/reference.ppm"
psnr="$(compare -metric PSNR "$work/stretched.ppm" "$work/reference.ppm" null: 2>&1 || true)"
echo "StretchBlt 4000x3000 -> 1920x1440 against ImageMagick Lanczos: PSNR $psnr dB"
