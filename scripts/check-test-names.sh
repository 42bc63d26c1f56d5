#!/usr/bin/env bash
# Checks that two build folders of the same checkout list the same CTest
# names, so that a test can be followed from one build (or machine) to the
# next:
#
#   scripts/check-test-names.sh BUILD_A BUILD_B
#
# Prints the names found in only one of them and exits 1 when there are any.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_A BUILD_B" >&2
    exit 2
fi
names() {
    ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
a="$(names "$1")"
b="$(names "$2")"
if [ -z "$a" ]; then
    echo "no tests listed in $1" >&2
    exit 1
fi
if ! diff <(echo "$a") <(echo "$b") >/dev/null; then
    echo "test names differ between $1 (<) and $2 (>):"
    diff <(echo "$a") <(echo "$b") | grep '^[<>]' || true
    exit 1
fi
echo "the same $(echo "$a" | wc -l) test names in $1 and $2"
