#!/bin/sh
# A tree written by `evaluate --tree` and followed with --tree-file gives
# the same figures as the strategy that made it, named or not; and `solve`
# follows it, saying so.
program=$1
out=$2
emulator=$3
run() { $emulator "$program" "$@"; }
figures() { sed -n 's/.*"histogram": \({[^}]*}\).*/\1/p' "$1"; }
run evaluate -n 4 -q 5 -k 3 -s deep --quiet --json --tree "$out" >"$out.deep" || exit 1
for strategy in frequency deep; do
    run evaluate -n 4 -q 5 -k 3 -s $strategy --quiet --json --tree-file "$out.json" -j 1 >"$out.$strategy.replay" || exit 1
    [ "$(figures "$out.deep")" = "$(figures "$out.$strategy.replay")" ] ||
        { echo "-s $strategy --tree-file: $(figures "$out.$strategy.replay"), the tree: $(figures "$out.deep")"; exit 1; }
done
run solve -n 4 -q 5 -k 3 -s frequency --tree-file "$out.json" --secret EDCB >"$out.solve" || exit 1
grep -q "(the tree file)" "$out.solve" || { cat "$out.solve"; echo "the tree was not followed"; exit 1; }
