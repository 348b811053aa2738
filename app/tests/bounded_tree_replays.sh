#!/bin/sh
# The optimal strategy within a binding --limit: the driver's figures, the
# tree that `evaluate --tree` writes, and that tree followed with --tree-file
# (by a strategy that would play otherwise) all give the expected histogram.
#   bounded_tree_replays.sh PROGRAM OUT EMULATOR HISTOGRAM GAME-OPTIONS...
program=$1
out=$2
emulator=$3
want=$4
shift 4
run() { $emulator "$program" "$@"; }
figures() { sed -n 's/.*"histogram": \({[^}]*}\).*/\1/p' "$1"; }
run evaluate "$@" -s optimal --quiet --json >"$out.driver" || exit 1
run evaluate "$@" -s optimal --quiet --json --tree "$out" >"$out.walk" || exit 1
run evaluate "$@" -s codes --quiet --json --tree-file "$out.json" -j 1 >"$out.replay" || exit 1
for run in driver walk replay; do
    [ "$(figures "$out.$run")" = "$want" ] || { echo "$run: $(figures "$out.$run"), not $want"; exit 1; }
done
