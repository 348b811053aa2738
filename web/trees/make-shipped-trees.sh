#!/bin/sh
# The decision trees the page ships (web/site/js/library_shipped_trees.js),
# written by the native front end: rerun after a change meant to alter the
# optimal search's choices, with an optimised build:
#   sh web/trees/make-shipped-trees.sh build/app/bin/vorel
set -eu
vorel=${1:?usage: make-shipped-trees.sh path/to/vorel}
site=$(cd "$(dirname "$0")/../site" && pwd)
"$vorel" evaluate --quiet -n 4 -q 6 -s optimal --tree - >"$site/trees/optimal-4x6.json" 2>/dev/null
# Within 5 guesses the optimum is another tree (5,626 guesses); within 4 none fits.
"$vorel" evaluate --quiet -n 4 -q 6 -s optimal --limit 5 --tree - >"$site/trees/optimal-4x6-within5.json" 2>/dev/null
