#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Skyswat needs.
# Debian 12 (bookworm). Runs apt-get as root, or through sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri mesa-utils xvfb xauth
  xdotool imagemagick
  libbullet-dev librecast-dev
  libopenal-dev libopenal1
  libsqlite3-dev
  nlohmann-json3-dev libglm-dev libstb-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev file appstream debootstrap
  libcpp-httplib-dev libssl-dev libpq-dev postgresql
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
