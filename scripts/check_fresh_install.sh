#!/usr/bin/env bash
# Installs the game's .deb on a fresh Debian 12 and starts it there: a minimal bookworm root
# made with debootstrap in a scratch folder, the package installed with apt (which must find
# every dependency from the package's own list), then, from an empty folder inside that root,
# `skyswat --version` and `--help`, `skyswat-services --help`, the runner on two seconds of
# the level, and the game in a window (under Xvfb, installed after the package: it is the
# test's screen, not the game's dependency) at the main menu and in the level.
#   check_fresh_install.sh [PATH.deb]
# Without a path it builds the package (cmake --preset package). Needs root, debootstrap and
# the Debian mirror ($MIRROR, default http://deb.debian.org/debian); about 2 minutes and
# 700 MB of disk in $SCRATCH (default: a new folder in /tmp), removed at the end. Not run
# by scripts/test.sh: it downloads a Debian system.
set -euo pipefail
cd "$(dirname "$0")/.."
MIRROR="${MIRROR:-http://deb.debian.org/debian}"

[ "$(id -u)" -eq 0 ] || { echo "check_fresh_install: run as root (debootstrap, chroot)"; exit 2; }
command -v debootstrap >/dev/null || { echo "check_fresh_install: debootstrap is missing (bash scripts/setup.sh installs it)"; exit 2; }

deb="${1:-}"
if [ -z "$deb" ]; then
  cmake --preset package ${CMAKE_LAUNCHER_FLAGS:-} >/dev/null
  cmake --build --preset package -j "${JOBS:-4}"
  (cd build/package && cpack -G DEB >/dev/null)
  deb="$(ls -t build/package/skyswat_*.deb | head -1)"
fi
[ -f "$deb" ] || { echo "check_fresh_install: no package $deb"; exit 2; }

root="$(mktemp -d "${SCRATCH:-/tmp}/skyswat-fresh.XXXXXX")"
chmod 755 "$root"  # apt downloads as its own user
cleanup() {
  # Nothing may stay mounted inside the root before it is removed.
  if mountpoint -q "$root/proc"; then umount "$root/proc" || { echo "left $root (proc mounted)"; return; }; fi
  rm -rf "$root"
}
trap cleanup EXIT
inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home \
  DEBIAN_FRONTEND=noninteractive ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
  /bin/bash -euo pipefail -c "$1"; }

echo "== a fresh Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/skyswat.deb"

echo "== apt install $(basename "$deb")"
inside 'apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/skyswat.deb >/tmp/apt.log 2>&1 ||
  { tail -20 /tmp/apt.log; exit 1; }'

echo "== the installed programs, from an empty folder"
inside 'mkdir -p /tmp/home /tmp/empty && cd /tmp/empty
  skyswat --version
  skyswat --help >/dev/null
  skyswat-services --help >/dev/null
  skyswat-sim --scene scene_01 --frames 120 --data-dir /tmp/empty/data >/tmp/trace.json
  tail -1 /tmp/trace.json | grep -q "\"end\":true" || { echo "the runner did not finish"; exit 1; }
  echo "runner: $(tail -1 /tmp/trace.json)"'

echo "== the game in a window"
inside 'apt-get install -y -qq --no-install-recommends xvfb xauth >/tmp/apt-x.log 2>&1 ||
  { tail -20 /tmp/apt-x.log; exit 1; }
  cd /tmp/empty
  Xvfb :91 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  x=$!
  sleep 1
  export DISPLAY=:91
  for run in "menu LoadLocal" "level the mesh of \"scene_01\""; do
    name="${run%% *}"
    scene=Main_Menu
    [ "$name" = level ] && scene=scene_01
    set +e
    timeout 8 skyswat --windowed --resolution 800x600 --scene "$scene" --data-dir /tmp/empty/data \
      --log-file "/tmp/$name.log" >/dev/null 2>&1
    status=$?
    set -e
    [ "$status" -eq 124 ] || { echo "the game ended early at the $name ($status)"; tail "/tmp/$name.log"; exit 1; }
    grep -q "${run#* }" "/tmp/$name.log" || { echo "the $name did not start"; tail "/tmp/$name.log"; exit 1; }
    echo "window: the $name ran for 8 s ($(grep -o "OpenGL.*" "/tmp/$name.log" | head -1))"
  done
  kill $x'
echo "check_fresh_install: the .deb installs on a fresh Debian 12 and the game and the runner start"
