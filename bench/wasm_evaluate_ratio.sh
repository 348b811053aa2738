#!/bin/sh
# The WebAssembly engine against the native one in the same run: `evaluate`
# of one strategy on every secret of a game, one process each (the native
# tree walk on one job), figures compared, time as a ratio (RUNS=3 rounds).
#   bench/wasm_evaluate_ratio.sh [wasm build dir] [native build dir] [positions colours type]
# Defaults: build/wasm, build/release, 5 positions, 8 colours, type 3 (0..6 or auto).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
wasm=${1:-$root/build/wasm}
native=${2:-$root/build/release}
n=${3:-5}
q=${4:-8}
type=${5:-3}

wasm_type=$type
[ "$type" = auto ] && wasm_type=-1
runs=${RUNS:-3}

figures() { printf '%s\n' "$1" | sed -e 's/"strategy": "[^"]*", //' -e 's/"limit": [0-9]*, //' -e 's/, "elapsed_seconds": [0-9.]*//'; }
seconds() { printf '%s\n' "$1" | sed -e 's/.*"elapsed_seconds": \([0-9.]*\).*/\1/'; }
faster() { if [ -z "$1" ]; then echo "$2"; else echo "$1 $2" | awk '{print ($2 < $1) ? $2 : $1}'; fi; }

# Taken in turns, the best of each: the machine's other load falls on both.
# The ratio of each round shows how far that load moved the figures.
native_s=""
wasm_s=""
ratios=""
i=0
while [ "$i" -lt "$runs" ]; do
    native_json=$("$native/bin/vorel" evaluate -n "$n" -q "$q" -s "$type" --jobs 1 --json --quiet)
    wasm_json=$(node "$root/bench/wasm_evaluate_timed.mjs" "$wasm/web/site" "$n" "$q" "$wasm_type")
    if [ "$(figures "$native_json")" != "$(figures "$wasm_json")" ]; then
        echo "figures differ:"; echo " native: $native_json"; echo " wasm:   $wasm_json"; exit 1
    fi
    native_s=$(faster "$native_s" "$(seconds "$native_json")")
    wasm_s=$(faster "$wasm_s" "$(seconds "$wasm_json")")
    ratios="$ratios $(echo "$(seconds "$wasm_json") $(seconds "$native_json")" | awk '{printf "%.2f", $1 / $2}')"
    i=$((i + 1))
done
spread=$(echo "$ratios" | awk '{lo = $1; hi = $1; for (i = 2; i <= NF; ++i) { if ($i < lo) lo = $i; if ($i > hi) hi = $i }
                                print lo "-" hi}')
echo "evaluate ${n}x${q} type $type, best of $runs: native ${native_s} s, wasm ${wasm_s} s," \
     "ratio $(echo "$wasm_s $native_s" | awk '{printf "%.2f", $1 / $2}') (rounds: $spread)"
