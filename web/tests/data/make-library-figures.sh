#!/bin/sh
# The native figures that the WebAssembly strategy library is held to: one
# `vorel evaluate --json` line per game and library strategy (without the
# elapsed time), two whole trees (`--tree -`) and the digests of larger
# ones. Rerun after a change meant to alter the library's results, with an
# optimised front end:
#   sh web/tests/data/make-library-figures.sh build/app/bin/vorel
set -eu
vorel=${1:?usage: make-library-figures.sh path/to/vorel}
here=$(cd "$(dirname "$0")" && pwd)
figures() {
    "$vorel" evaluate --json --quiet "$@" | sed 's/, "elapsed_seconds": [0-9.]*//'
}
{
    for strategy in most-parts entropy expected-size optimal; do figures -s "$strategy"; done
    for strategy in most-parts entropy expected-size; do figures -s "$strategy" --repeat 2; done
    figures -s entropy --limit 5
    # Optimal within a binding limit: the bounded optimum, not the uncapped tree cut off.
    figures -s optimal --limit 5
    figures -s optimal -n 4 -q 4 --limit 4
    for game in "-n 3 -q 5" "-n 4 -q 4" "-n 4 -q 5 --repeat 1"; do figures -s optimal $game; done
    for game in "-n 3 -q 4" "-n 3 -q 5" "-n 4 -q 4"; do figures -s deep $game; done
} >"$here/library_figures.txt"
for strategy in most-parts entropy expected-size; do figures -s "$strategy" -n 5 -q 8; done >"$here/library_figures_5x8.txt"
"$vorel" evaluate --quiet -n 3 -q 4 -s entropy --tree - >"$here/tree_3x4_entropy.json" 2>/dev/null
"$vorel" evaluate --quiet -n 4 -q 4 -s optimal --limit 4 --tree - >"$here/tree_4x4_optimal_limit4.json" 2>/dev/null
# The 5x8 trees are large: their SHA-256 digests stand for them.
for strategy in most-parts entropy expected-size; do
    digest=$("$vorel" evaluate --quiet -n 5 -q 8 -s "$strategy" --tree - 2>/dev/null | sha256sum | cut -d' ' -f1)
    echo "5 8 $strategy $digest"
done >"$here/tree_digests_5x8.txt"
