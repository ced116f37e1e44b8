#!/usr/bin/env bash
# Installs every Debian package Frostmine needs to build, test and play.
# `bash tools/setup.sh web` also installs what the browser build and its test need
# (Debian's emscripten toolchain, dpkg-source for Debian's source packages, node, chromium,
# lame and fonttools for the page's sounds and font).
# Idempotent: does nothing when all packages are already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev
  libsdl2-dev libsdl2-mixer-dev
  libcli11-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgl-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev xdotool python3
  clang-14 libclang-rt-14-dev clang-format-14
  help2man desktop-file-utils appstream lintian
)
if [ "${1:-}" = "web" ]; then
  # node-acorn is emscripten's JS optimiser's parser; xz-utils unpacks Debian's source tarballs;
  # lame and fonttools make the page's smaller sounds and font (web/stage_assets.py).
  PACKAGES+=(emscripten node-acorn dpkg-dev xz-utils chromium ccache lame fonttools)
  # npm comes with Debian's own package, or inside another node build that provides it.
  if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(nodejs npm); fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
