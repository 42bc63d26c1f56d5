#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing),
# then configures and builds everything into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libminizip-dev libpng-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gcc-arm-none-eabi binutils-arm-none-eabi
  lame
  qt6-base-dev
  xvfb xauth
  libgl1-mesa-dri
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "${BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "${BUILD_DIR:-build}"
