#!/usr/bin/env bash
# Sets up and builds what it runs, then starts the window program on the
# bundled demo cartridge (or on the cartridge given as the first argument;
# further arguments go to the program). Where no display is available it
# says so and runs the cartridge in the headless runner instead, writing the
# last frame as a picture and the sound as a WAV file.
set -euo pipefail

# A relative cartridge path means the caller's folder, not the project's.
# The window program also runs there, so its settings file
# (Wrenhollowgate.ini, in the current folder) is the caller's.
caller="$PWD"
cart="${1:-}"
if [ -n "$cart" ]; then
  shift
  case "$cart" in
    /*|-*) ;;
    *) cart="$PWD/$cart" ;;
  esac
fi

cd "$(dirname "$0")/.."
BUILD="$(pwd)/${BUILD_DIR:-build}"
case "${BUILD_DIR:-}" in /*) BUILD="$BUILD_DIR" ;; esac
WG_SETUP_NO_BUILD=1 scripts/setup.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
[ -n "$cart" ] || { cart="$BUILD/demo.gba"; targets+=(demo-cartridge); }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cmake --build "$BUILD" --target wrenhollowgate "${targets[@]}"
  cmd=("$BUILD/wrenhollowgate" "$cart" "$@")
  echo "+ (in $caller) ${cmd[*]}"
  cd "$caller"
  exec "${cmd[@]}"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the cartridge headless instead."
cmake --build "$BUILD" --target wg-headless "${targets[@]}"
cmd=("$BUILD/wg-headless" "$cart" --frames 600 --screenshot "$BUILD/last-frame.png" --wav "$BUILD/sound.wav" --time "$@")
echo "+ ${cmd[*]}"
"${cmd[@]}"
echo "picture: $BUILD/last-frame.png, sound: $BUILD/sound.wav"
