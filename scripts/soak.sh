#!/usr/bin/env bash
# Soak test (outside CI): runs every cartridge under ROMS (default
# ../shared/roms), or the cartridges named as arguments, for FRAMES frames (default 100000) in the sanitizer build,
# once plainly and once saving a state to memory and loading it back every
# RELOAD frames (default 1000), and compares the final screenshots and
# summary lines. Up to JOBS (default 8) cartridges run at a time. The result
# table goes to soak-work/results.txt; the exit status is 1 if any cartridge
# differs, fails or reports a sanitizer error. SANITIZE=OFF runs the same in
# the normal build instead (about ten times faster).
set -euo pipefail
cd "$(dirname "$0")/.."
ROMS="${ROMS:-../shared/roms}"
FRAMES="${FRAMES:-100000}"
RELOAD="${RELOAD:-1000}"
JOBS="${JOBS:-8}"
SANITIZE="${SANITIZE:-ON}"
if [ "$SANITIZE" = ON ]; then BUILD="${SOAK_BUILD_DIR:-build-sanitize}"; else BUILD="${SOAK_BUILD_DIR:-build}"; fi
WORK="${SOAK_WORK_DIR:-soak-work}"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWG_SANITIZE="$SANITIZE" >/dev/null
cmake --build "$BUILD" --target wg-headless
rm -rf "$WORK"
mkdir -p "$WORK"

# One cartridge: both runs, then one result line.
soak_one() {
    local cart=$1 dir
    dir="$WORK/$(echo "$cart" | tr '/' '_')"
    mkdir -p "$dir"
    local common=("$cart" --frames "$FRAMES" --draw-last 1 --time)
    local start=$SECONDS
    "$BUILD/wg-headless" "${common[@]}" --screenshot "$dir/plain.png" >"$dir/plain.out" 2>"$dir/plain.err"
    local plain=$?
    "$BUILD/wg-headless" "${common[@]}" --screenshot "$dir/reload.png" --reload-every "$RELOAD" \
        >"$dir/reload.out" 2>"$dir/reload.err"
    local reload=$?
    local verdict=same
    if [ $plain -ne 0 ] || [ $reload -ne 0 ] || [ -s "$dir/plain.err" ] || [ -s "$dir/reload.err" ]; then
        verdict="FAILED(exit $plain/$reload)"
    elif ! cmp -s "$dir/plain.png" "$dir/reload.png" || [ "$(head -1 "$dir/plain.out")" != "$(head -1 "$dir/reload.out")" ]; then
        verdict=DIFFERENT
    fi
    echo "$verdict $((SECONDS - start))s $cart"
}
export -f soak_one
export BUILD WORK FRAMES RELOAD

if [ $# -gt 0 ]; then printf '%s\n' "$@"; else find "$ROMS" -name '*.gba' | sort; fi | xargs -P "$JOBS" -I{} bash -c 'soak_one "$@"' _ {} | tee "$WORK/results.txt"
echo "$(grep -c '^same' "$WORK/results.txt") of $(wc -l <"$WORK/results.txt") cartridges: same picture with and without reloads"
! grep -qv '^same' "$WORK/results.txt"
