#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long each of the 45 transition effects runs on a virtual 1920x1080 X screen with
# openbox, against the sum of its pauses: rounds of the whole sweep, medians per effect.
# The "sleeps" column is the same pauses slept alone in the same process (the platform's
# own sleeping overshoot). An effect passes when its run is within 5 % of its pauses.
#
# usage: bench/startup/transitions.sh [build folder] [rounds]   (default: build-bench, 5)
set -euo pipefail
bench_targets=bench_display default_rounds=5
. "$(dirname "$0")/common.sh"
unset GLIMMERDECK_BACKEND

for round in $(seq "$rounds"); do
  "$build/bin/bench_display" --benchmark_filter='BM_TransitionRun' --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
      { print $col["\"effect\""], $col["\"pauses_ms\""], $col["\"run_ms\""], $col["\"sleeps_ms\""] }' >>"$work/runs"
  echo "round $round done" >&2
done

# effect, pauses, then the medians of run and sleeps, by effect number.
awk '{ e = $1; p[e] = $2; n[e]++; run[e, n[e]] = $3; slept[e, n[e]] = $4 }
  function median(a, e, k,   i, j, t, v) {
    for (i = 1; i <= k; i++) v[i] = a[e, i]
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2 }
  END { for (e in p) printf "%d %d %.1f %.1f\n", e, p[e], median(run, e, n[e]), median(slept, e, n[e]) }' "$work/runs" |
  sort -n >"$work/table"

echo "transition effects at 1920x1080, medians of $rounds rounds"
printf '%6s %10s %10s %10s %7s %7s\n' effect pauses_ms run_ms sleeps_ms ratio limit
while read -r effect pauses run slept; do
  if [ "$pauses" -eq 0 ]; then
    printf '%6d %10d %10.1f %10.1f %7s %7s\n' "$effect" "$pauses" "$run" "$slept" - -
    continue
  fi
  verdict=$(awk -v r="$run" -v p="$pauses" 'BEGIN { print (r / p <= 1.05) ? "PASS" : "FAIL" }')
  [ "$verdict" = PASS ] || failed=$((failed + 1))
  awk -v e="$effect" -v p="$pauses" -v r="$run" -v s="$slept" -v v="$verdict" \
    'BEGIN { printf "%6d %10d %10.1f %10.1f %7.3f %7.2f  %s\n", e, p, r, s, r / p, 1.05, v }'
done <"$work/table"
echo "$failed effects over their pauses by more than 5 %"
exit $((failed > 0))
