#!/bin/sh
# Ctrl-C while a hint waits for the first-use search of a game's opening (a
# game whose openings do not ship): the search stops, the front end says
# interrupted and exits with 130.
program=$1
out=$2
shift 2
"$program" assist "$@" --json >"$out" 2>"$out.err" &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
rc=$?
cat "$out" "$out.err"
[ "$rc" -eq 130 ] || { echo "exit code $rc, expected 130"; exit 1; }
grep -q 'interrupted' "$out.err" || { echo "not marked interrupted"; exit 1; }
