#!/bin/sh
# Builds the fuzz targets with clang and runs each from the committed seed
# corpus (new inputs go to a scratch copy, not into the tree). With a fixed
# seed and a fixed number of runs the run is repeatable: CI uses
#   fuzz/run.sh 40000
# and `fuzz/run.sh 0 SECONDS` fuzzes with a fresh seed for that long.
set -eu
cd "$(dirname "$0")/.."
runs="${1:-40000}"
seconds="${2:-600}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
cp fuzz/corpus/* "$work/corpus"/
if [ "$runs" -gt 0 ]; then
    set -- -seed=1 -runs="$runs"
else
    set --
fi
# The target's own temporary folder must be gone when it exits.
TMPDIR="$work/tmp" ./build/fuzz/bin/vorel_fuzz_calls "$@" -max_total_time="$seconds" -max_len=512 -timeout=20 \
    -artifact_prefix=build/fuzz/ -print_final_stats=1 "$work/corpus"
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "the fuzz target left files in its temporary folder:" >&2
    ls -A "$work/tmp" >&2
    exit 1
fi
