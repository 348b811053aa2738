#!/bin/sh
# Ctrl-C during a long evaluation by a strategy of the strategy library: the
# library's threads stop, the run prints the figures so far, marked
# interrupted, and exits with 130.
program=$1
out=$2
shift 2
"$program" evaluate "$@" -j 2 --json --quiet >"$out" 2>"$out.err" &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
rc=$?
cat "$out" "$out.err"
[ "$rc" -eq 130 ] || { echo "exit code $rc, expected 130"; exit 1; }
grep -q '"interrupted": true' "$out" || { echo "not marked interrupted"; exit 1; }
