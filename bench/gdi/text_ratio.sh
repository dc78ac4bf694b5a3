#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A chooser row of 60 mixed-script characters against a Latin-only row of the same length,
# both drawn in the same run (interleaved rounds, medians): the ratio for a name drawn the
# first time and for one drawn again, as every later paint draws it.
# Usage: bench/gdi/text_ratio.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build}"
GLIMMERDECK_BACKEND=headless "$build/bin/bench_gdi" --benchmark_filter=ChooserRow \
  --benchmark_enable_random_interleaving=true --benchmark_repetitions=9 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); t[$1] = $3 }
    END {
      for (k in t) printf "%s %.2f us\n", k, t[k]
      printf "first draw: mixed/Latin %.2f\n", t["BM_ChooserRowMixedFirst"] / t["BM_ChooserRowLatinFirst"]
      printf "drawn again: mixed/Latin %.2f\n", t["BM_ChooserRowMixedAgain"] / t["BM_ChooserRowLatinAgain"]
    }'
