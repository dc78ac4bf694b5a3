#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regression run: each fuzz target a fixed number of times from its seed corpus, with a
# fixed random seed. fuzz/run.sh BUILD_DIR [RUNS [TARGET...]]
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${2:-20000}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(settings jpeg imgdecmp log encoding instance text)

# The decoder module reaches libheif, libjxl and the AV1 and HEVC decoders, whose runs
# are slow: a quarter of the runs keeps its share of the regression short.
declare -A share=([imgdecmp]=4)

failed=0
for target in "${targets[@]}"; do
  targetRuns=$((runs / ${share[$target]:-1}))
  corpus="$build/fuzz-corpus/$target"
  rm -rf "$corpus"
  "$build/bin/fuzz_seeds" "$target" "$corpus"
  # Files of formats whose encoders the seed writer does not carry: a few hundred bytes each.
  if [ -d "$here/seeds/$target" ]; then cp "$here/seeds/$target"/* "$corpus"/; fi
  log="$build/fuzz-$target.log"
  if (cd "$build" && "$build/bin/fuzz_$target" -runs="$targetRuns" -seed=1 -max_len=4096 -timeout=20 \
        -close_fd_mask=3 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done)"
  else
    echo "fuzz_$target: FAILED (see $log)"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#targets[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
