#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time from the
# committed seed corpus (new inputs go to a scratch copy, not into the tree).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work"/
./build/fuzz/bin/vorel_fuzz_calls -max_total_time="$seconds" -max_len=512 -timeout=20 -print_final_stats=1 "$work"
