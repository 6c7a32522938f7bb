#!/usr/bin/env bash
# The engine's frame of scene_01 against Detour's crowd and Bullet alone, by instruction
# count: runs each case of bench_level's BM_Frame under callgrind and divides the
# instructions spent in oursFrame by those in rawFrame (both run once per iteration).
# Usage: bench/level/callgrind_ratio.sh [bench_level binary] [case regex]
#   e.g. bench/level/callgrind_ratio.sh build/release/bench/level/bench_level 'roaches:300/'
#        bench/level/callgrind_ratio.sh build/release/bench/level/bench_level '^load$'
# KEEP_CALLGRIND=prefix keeps each profile as prefix.<N>.<walking>. MIN_TIME=seconds (Google
# Benchmark's minimum time, 0.01 by default: one frame each) averages over more frames.
# Run by hand on a Release build (a few minutes per case); not part of CI.
set -euo pipefail
bin=${1:-build/release/bench/level/bench_level}
only=${2:-.}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# "load": BM_LevelLoad, the instructions of oursLevelLoad against rawLevelLoad (per load).
if grep -Eq -- "$only" <<<"load"; then
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$bin" \
    --benchmark_filter='^BM_LevelLoad' >"$tmp/out" 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$tmp/cg" >"$tmp/annotated" 2>/dev/null
  ours=$(grep -m1 "::oursLevelLoad(" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}' || true)
  raw=$(grep -m1 "::rawLevelLoad(" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}' || true)
  loads=$(grep -Eo 'iterations:[0-9]+' "$tmp/out" | head -1 | cut -d: -f2)
  if [ -n "$ours" ] && [ -n "$raw" ]; then
    awk -v o="$ours" -v r="$raw" -v k="${loads:-1}" \
      'BEGIN { printf "%-32s per load: ours %12.0f  raw %12.0f  ratio %.3f\n", "BM_LevelLoad", o / k, r / k, o / r }'
  else
    echo "BM_LevelLoad: no oursLevelLoad/rawLevelLoad in the profile (did the case run?)" >&2
  fi
  if [ -n "${KEEP_CALLGRIND:-}" ]; then cp "$tmp/cg" "$KEEP_CALLGRIND.load"; fi
fi
for n in 100 300 1000 3000; do
  for walking in 0 1; do
    filter="BM_Frame/roaches:$n/walking:$walking"
    grep -Eq -- "$only" <<<"$filter" || continue
    # Few iterations: the set-up (placing, 3 s of frames) runs outside both functions.
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$bin" \
      --benchmark_filter="^$filter\$" --benchmark_min_time="${MIN_TIME:-0.01}" >"$tmp/out" 2>&1
    callgrind_annotate --inclusive=yes --threshold=100 "$tmp/cg" >"$tmp/annotated" 2>/dev/null
    ours=$(grep -m1 "::oursFrame()" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}' || true)
    raw=$(grep -m1 "::rawFrame()" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}' || true)
    if [ -z "$ours" ] || [ -z "$raw" ]; then
      echo "$filter: no oursFrame/rawFrame in the profile (did the case run?)" >&2
      continue
    fi
    # Frames: the calls of oursFrame in the profile (Google Benchmark's reported iterations
    # leave out its first, shorter runs, which callgrind counted too).
    frames=$(callgrind_annotate --tree=caller --inclusive=yes "$tmp/cg" 2>/dev/null |
      grep -m1 '< .*::oursFrame() (' | sed 's/.*oursFrame() (\([0-9]*\)x).*/\1/' || true)
    awk -v f="$filter" -v o="$ours" -v r="$raw" -v n="$n" -v k="${frames:-1}" \
      'BEGIN { printf "%-32s per frame: ours %12.0f  raw %12.0f  ratio %.3f  ours per roach %.0f\n",
               f, o / k, r / k, o / r, o / k / n }'
    if [ -n "${KEEP_CALLGRIND:-}" ]; then cp "$tmp/cg" "$KEEP_CALLGRIND.$n.$walking"; fi
  done
done
