#!/usr/bin/env bash
# Our physics layer against Bullet alone by instruction count: runs each benchmark of
# bench_physics under callgrind and divides the instructions spent in its ours* function
# by those in its raw* function (both run the same number of times, alternately).
# Usage: bench/physics/callgrind_ratio.sh [bench_physics binary] (takes ~15 minutes)
set -euo pipefail
bin=${1:-build-physics-bench/bench/physics/bench_physics}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cases=(
  "BM_StepDynamic/ Step" "BM_StepDynamicAsleep/ Step" "BM_StepKinematic/ Step"
  "BM_StepDynamicNoTriggers/ Step" "BM_StepKinematicNoTriggers/ Step"
  "BM_StepStanding/ Step" "BM_StepStandingSensors/ Step" "BM_StepIslandOnly/ Step"
  "BM_Raycast/ Rays" "BM_RaycastAll/ RaysAll" "BM_OverlapSphere/ Overlaps"
)
for c in "${cases[@]}"; do
  read -r filter fn <<<"$c"
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$bin" \
    --benchmark_filter="$filter" --benchmark_min_time=0.05 >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$tmp/cg" >"$tmp/annotated" 2>/dev/null
  ours=$(grep -m1 "::ours${fn}(" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}')
  raw=$(grep -m1 "::raw${fn}(" "$tmp/annotated" | awk '{gsub(",", "", $1); print $1}')
  awk -v f="$filter" -v o="$ours" -v r="$raw" \
    'BEGIN { printf "%-28s ours %14d  raw %14d  ratio %.3f\n", f, o, r, o / r }'
done
