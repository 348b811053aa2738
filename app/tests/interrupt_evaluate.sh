#!/bin/sh
# Ctrl-C during a long evaluation: the run stops, prints the partial figures
# and exits with 130.
program=$1
out=$2
"$program" evaluate -n 6 -q 9 -s codes -j 2 --json --quiet >"$out" 2>"$out.err" &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
rc=$?
cat "$out" "$out.err"
[ "$rc" -eq 130 ] || { echo "exit code $rc, expected 130"; exit 1; }
grep -q '"interrupted": true' "$out" || { echo "no partial figures"; exit 1; }
