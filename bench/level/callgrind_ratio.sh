#!/usr/bin/env bash
# The engine's frame of scene_01 against Detour's crowd and Bullet alone, by instruction
# count: runs each case of bench_level's BM_Frame under callgrind and divides the
# instructions spent in oursFrame by those in rawFrame (both run once per iteration).
# Usage: bench/level/callgrind_ratio.sh [bench_level binary] [case regex]
#   e.g. bench/level/callgrind_ratio.sh build/release/bench/level/bench_level 'roaches:300/'
# Run by hand on a Release build (a few minutes per case); not part of CI.
set -euo pipefail
bin=${1:-build/release/bench/level/bench_level}
only=${2:-.}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in 100 300 1000 3000; do
  for walking in 0 1; do
    filter="BM_Frame/roaches:$n/walking:$walking/"
    grep -Eq -- "$only" <<<"$filter" || continue
    # Few iterations: the set-up (placing, 2 s of frames) runs outside both functions.
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$bin" \
      --benchmark_filter="$filter" --benchmark_min_time=0.01 >/dev/null 2>&1
    callgrind_annotate --inclusive=yes --threshold=100 "$tmp/cg" >"$tmp/annotated" 2>/dev/null
    ours=$(grep -m1 "::oursFrame()" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}')
    raw=$(grep -m1 "::rawFrame()" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}')
    awk -v f="$filter" -v o="$ours" -v r="$raw" -v n="$n" \
      'BEGIN { printf "%-32s ours %14d  raw %14d  ratio %.3f  ours/roach %d\n", f, o, r, o / r, o / n }'
    [ -n "${KEEP_CALLGRIND:-}" ] && cp "$tmp/cg" "$KEEP_CALLGRIND.$n.$walking"
  done
done
