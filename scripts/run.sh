#!/usr/bin/env bash
# Sets up and builds, then runs the program's main job on the bundled demo
# cartridge (or on the cartridge given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cart="${1:-build/demo.gba}"
shift || true
echo "+ build/wg-headless $cart --frames 600 --time $*"
build/wg-headless "$cart" --frames 600 --time "$@"
