#!/usr/bin/env bash
# Runs every example command of the README's section on the headless runner,
# as written, from the checkout, one after the other (later examples use what
# earlier ones wrote). Examples whose program is not installed (the optional
# tools) are skipped with a note.
#
#   scripts/readme-examples.sh [BUILD]
#
# BUILD (default build) stands for the build/ folder the examples name, so
# that a second build folder runs them with its own programs.
# Exits 1 at the first example that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath --relative-to=. "${1:-build}")"

# The indented code lines between the section's heading and the next one.
examples="$(awk '/^## /{inside = ($0 == "## The headless runner")} inside && /^    +[^ ]/' README.md | sed 's/^ *//')"
if [ -z "$examples" ]; then
    echo "no examples found in README.md" >&2
    exit 1
fi

count=0
while IFS= read -r example; do
    command="$(sed -E "s#(^| )build/#\\1$build/#g" <<<"$example")"
    program="${command%% *}"
    if ! command -v "$program" >/dev/null; then
        echo "skipped (${program} is not installed): $command"
        continue
    fi
    echo "+ $command"
    if ! bash -c "$command" </dev/null; then
        echo "README example failed: $example" >&2
        exit 1
    fi
    count=$((count + 1))
done <<<"$examples"
echo "$count README examples ran"
