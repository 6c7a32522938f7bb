#!/usr/bin/env bash
# Builds the Release game, packs it as a .deb with CPack, installs the package and starts
# the installed game and runner headless, then removes the package again. Run by the tests
# (scripts/test.sh); needs root or sudo for dpkg.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"
BUILD="${PACKAGE_BUILD_DIR:-build/package}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKY_TESTS=OFF -DSKY_BENCH=OFF \
  ${CMAKE_LAUNCHER_FLAGS:-} >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target skyswat skyswat-sim skyswat-services
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb="$(ls -t "$BUILD"/skyswat_*.deb | head -1)"
echo "== package $(basename "$deb")"
dpkg-deb --contents "$deb" >"$BUILD/contents.txt"
grep -q 'usr/share/skyswat/content/project.json' "$BUILD/contents.txt"

$SUDO apt-get install -y -qq "./$deb" >/dev/null
trap '$SUDO dpkg -r skyswat >/dev/null 2>&1 || true' EXIT
appstreamcli validate --no-net /usr/share/metainfo/io.github.skyswat.Skyswat.metainfo.xml >/dev/null

# The installed binaries run from an empty folder, so they can only use the installed content.
work="$(mktemp -d)"
cd "$work"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
/usr/bin/skyswat --version
/usr/bin/skyswat-sim --scene scene_01 --frames 30 --data-dir "$work/data" >/dev/null
# The window: up for a few seconds at the main menu under a virtual display, then stopped.
set +e
timeout 6 xvfb-run -a /usr/bin/skyswat --windowed --resolution 800x600 --data-dir "$work/data" \
  --log-file "$work/game.log" >/dev/null 2>&1
status=$?
set -e
if [ "$status" -ne 124 ]; then
  echo "package: the installed game exited early (status $status)"; tail -20 "$work/game.log"; exit 1
fi
grep -q "LoadLocal" "$work/game.log" || { echo "package: the main menu did not start (no LoadLocal in the log)"; tail -20 "$work/game.log"; exit 1; }
cd / && rm -rf "$work"
echo "package: installed game and runner started from the .deb"
