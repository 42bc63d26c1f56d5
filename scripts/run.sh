#!/usr/bin/env bash
# Sets up and builds, then runs the program's main job: the headless runner on
# the bundled demo cartridge (or on the cartridge given as the first argument),
# writing the last frame as a picture and the sound as a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cart="${1:-build/demo.gba}"
shift || true
cmd=(build/wg-headless "$cart" --frames 600 --screenshot build/last-frame.png --wav build/sound.wav --time "$@")
echo "+ ${cmd[*]}"
"${cmd[@]}"
echo "picture: build/last-frame.png, sound: build/sound.wav"
