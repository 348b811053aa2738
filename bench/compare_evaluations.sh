#!/bin/bash
# Checks that two builds of the front end give the same figures and the same
# decision trees: `vorel evaluate --json` (elapsed time left out) and
# `--tree -` for each game and strategy, on one worker each so that nothing
# but the engine can differ. Prints one line per case, and exits 1 when any
# case differs.
#
#   bench/compare_evaluations.sh REFERENCE NEW [GAME...]
#
# GAME is "N Q STRATEGY" (default: 4x6, 5x8 and 6x7 with codes, candidates,
# auto), e.g. bench/compare_evaluations.sh ../main/build/app/bin/vorel \
#   build/release/bin/vorel "5 8 codes" "6 7 most-parts"
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 2; }
reference="$1"
new="$2"
shift 2
games=("$@")
if [ ${#games[@]} -eq 0 ]; then
    for game in "4 6" "5 8" "6 7"; do
        for strategy in codes candidates auto; do games+=("$game $strategy"); done
    done
fi

outputs() {
    local program="$1" n="$2" q="$3" strategy="$4"
    "$program" evaluate -n "$n" -q "$q" -s "$strategy" -j 1 --quiet --json | sed 's/"elapsed_seconds": [0-9.]*//'
    "$program" evaluate -n "$n" -q "$q" -s "$strategy" -j 1 --quiet --tree - 2>/dev/null | md5sum
}

status=0
for game in "${games[@]}"; do
    read -r n q strategy <<<"$game"
    if [ "$(outputs "$reference" "$n" "$q" "$strategy")" == "$(outputs "$new" "$n" "$q" "$strategy")" ]; then
        echo "same    ${n}x${q} $strategy"
    else
        echo "DIFFERS ${n}x${q} $strategy"
        status=1
    fi
done
exit $status
