#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Long fuzzing run: each target (or the named ones) for SECONDS, JOBS targets at a time.
# Corpora grow in BUILD_DIR/fuzz-long/<target> across runs; crashing inputs land in
# BUILD_DIR/fuzz-long/crashes. Prints each target's executions and the total.
# fuzz/long.sh BUILD_DIR SECONDS [JOBS [TARGET...]]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-2}
shift $(($# < 3 ? $# : 3))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(settings jpeg imgdecmp log encoding instance)

out="$build/fuzz-long"
mkdir -p "$out/crashes"
run_one() {
  local target=$1 corpus="$out/$1"
  if [ ! -d "$corpus" ]; then
    "$build/bin/fuzz_seeds" "$target" "$corpus"
    if [ -d "$(dirname "$0")/seeds/$target" ]; then cp "$(dirname "$0")/seeds/$target"/* "$corpus"/; fi
  fi
  (cd "$out" && nice "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
     -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" "$corpus" \
     >"$out/$target.log" 2>&1) || true
}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
done
wait

total=0
crashes=0
for target in "${targets[@]}"; do
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$out/crashes" -name "$target-*" | wc -l)
  printf '%-10s %12d executions  %d crashing inputs\n' "$target" "$runs" "$found"
  total=$((total + runs))
  crashes=$((crashes + found))
done
printf '%-10s %12d executions  %d crashing inputs\n' total "$total" "$crashes"
[ "$crashes" -eq 0 ]
