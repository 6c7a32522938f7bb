#!/usr/bin/env bash
# Sets up the machine, builds an optimised Skyswat and starts the game on the level scene.
# Arguments are passed to the game (see `skyswat --help`). Without a display it runs the
# headless runner on the level for two seconds and prints its trace instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD="${BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKY_TESTS=OFF -DSKY_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target skyswat skyswat-sim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running the headless runner on scene_01 for 2 s instead" >&2
  exec "$BUILD/apps/skyswat-sim/skyswat-sim" --scene scene_01 --seconds 2 \
    --trace tag=Player:Transform.position --trace-every 30
fi
exec "$BUILD/apps/skyswat/skyswat" "$@"
