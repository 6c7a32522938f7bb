#!/usr/bin/env bash
# Sets up the machine, builds everything under AddressSanitizer + UndefinedBehaviorSanitizer,
# runs every test, then runs each benchmark briefly and the fuzz targets for a short bounded
# time. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# engine/ names nothing of the game: a grep, before anything is built.
bash scripts/check_engine_generic.sh

JOBS="${JOBS:-$(nproc)}"
BUILD="${BUILD_DIR:-build/test}"

# Line tables (-g1) are all a sanitizer report needs; full debug info made each test
# binary about 270 MB and the whole build about 9 GB.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKY_SANITIZE=ON -DSKY_BENCH=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DSKY_MODULES="core;math;input;storage;audio;ui;physics;nav;anim;particles;render;services;scene;app;game;server;apps"
cmake --build "$BUILD" -j "$JOBS"

# Headless everywhere: no sound card (OpenAL Soft's null driver), no display (llvmpipe).
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# The sound check's recording of a scripted run, kept for the reader to play, and its figures.
mkdir -p "$BUILD/artifacts"
cp "$BUILD/sound_check.wav" "$BUILD/artifacts/sound_check.wav"
echo "== sound check ($BUILD/artifacts/sound_check.wav)"
cat "$BUILD/sound_check.wav.txt"

# Benchmarks are built with the tests and run briefly here; figures are read by hand.
if [ -d "$BUILD/bench" ]; then
  while IFS= read -r b; do
    echo "== benchmark $(basename "$b")"
    # A benchmark that cannot set up its world reports an error but still exits 0.
    if ! out="$(ASAN_OPTIONS="detect_leaks=0" "$b" --benchmark_min_time=0.05 2>&1)" ||
       grep -q "ERROR OCCURRED" <<<"$out"; then
      echo "$out" | tail -30
      exit 1
    fi
  done < <(find "$BUILD/bench" -type f -executable -name 'bench_*' | sort)
fi

# Fuzz targets need clang's libFuzzer: a separate small build, a bounded run each.
if [ -d tests/fuzz ]; then
  FUZZ="${BUILD}-fuzz"
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ" -G Ninja -DSKY_FUZZ=ON -DSKY_TESTS=OFF -DSKY_BENCH=OFF \
    -DSKY_MODULES="core;math;input;storage;services;scene" >/dev/null
  cmake --build "$FUZZ" -j "$JOBS" --target fuzz_targets
  while IFS= read -r f; do
    corpus="tests/fuzz/corpus/$(basename "$f")"
    work="$(mktemp -d)"
    [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
    echo "== fuzz $(basename "$f") (30 s)"
    # Entropic scheduling costs the scene loader's target nine tenths of its speed (its
    # parser leaves tens of thousands of features); plain scheduling finds as much here.
    "$f" -max_total_time=30 -timeout=5 -entropic=0 "$work" >/dev/null 2>"$work.log" || { tail -40 "$work.log"; exit 1; }
    rm -rf "$work" "$work.log"
  done < <(find "$FUZZ" -type f -executable -name 'fuzz_*' | sort)
fi
# The installable game: the .deb is built, installed, started headless and removed again.
bash scripts/package.sh
echo "all tests passed"
