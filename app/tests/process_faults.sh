#!/bin/sh
# Faults around the program's processes and outputs, one case per run:
#   process_faults.sh CASE PROGRAM WORK_FOLDER
# dead_worker    a worker stopped half way, by any signal, fails the evaluation at once
# stop_signals   SIGTERM and SIGHUP stop an evaluation like Ctrl-C
# no_orphans     no worker outlives its parent, however the parent ends
# full_output    standard output on a full device is a failure
# tree_files     --tree writes whole files or leaves the old ones alone
# long_search    a search of hours is announced and stops on Ctrl-C
# Every process a case starts is ended by the case, by its id. EMULATOR, when
# set, runs the program (wine for the Windows build: full_output, tree_files).
case_name=$1
program=$2
dir=$3
mkdir -p "$dir"
out=$dir/$case_name.out
err=$dir/$case_name.err
# A program started in the background truncates these only once it runs; a
# check made before that would read an earlier run's text.
: >"$out"
: >"$err"
# A game whose evaluation runs for many seconds, split among workers.
long_game="-n 6 -q 9 -s codes --quiet"

fail() {
    echo "$case_name: $*"
    for file in "$out" "$err"; do [ -f "$file" ] && { echo "--- $file"; head -c 2000 "$file"; }; done
    exit 1
}

# Child processes of a process.
children() { ps -o pid= --ppid "$1" | tr -d ' '; }

# Processes of a session (a program started with setsid leads its own).
session() { ps -e -o pid=,sid= | awk -v sid="$1" '$2 == sid && $1 != sid { print $1 }'; }

# Waits until a process has at least N children; prints them.
await_workers() {
    i=0
    while [ "$i" -lt 100 ]; do
        kids=$(children "$1")
        [ "$(echo "$kids" | grep -c .)" -ge "$2" ] && { echo "$kids"; return 0; }
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Whether the processes are gone (or only wait to be reaped) within about N tenths of a second.
gone_within() {
    limit=$1
    shift
    i=0
    while [ "$i" -lt "$limit" ]; do
        alive=""
        for p in "$@"; do
            state=$(ps -o stat= -p "$p" 2>/dev/null)
            case "$state" in "" | Z*) ;; *) alive="$alive $p" ;; esac
        done
        [ -z "$alive" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    for p in $alive; do kill -KILL "$p" 2>/dev/null; done
    return 1
}

# Starts a long evaluation with N workers in the background: sets pid and workers.
start_evaluation() {
    # shellcheck disable=SC2086
    "$program" evaluate $long_game -j "$1" --json >"$out" 2>"$err" &
    pid=$!
    workers=$(await_workers "$pid" "$1") || { kill -KILL "$pid"; fail "the workers did not start"; }
}

case "$case_name" in
dead_worker)
    # Whatever stops one worker, and only that worker: the front end was not
    # interrupted, so the walk is a failure, not partial figures.
    for signal in KILL:9 TERM:15 INT:2; do
        number=${signal#*:}
        signal=${signal%:*}
        start_evaluation 3
        victim=$(echo "$workers" | head -n 1)
        kill -"$signal" "$victim"
        # shellcheck disable=SC2086
        gone_within 100 "$pid" $workers || fail "SIG$signal: the evaluation went on for 10 s after a worker stopped"
        wait "$pid"
        rc=$?
        [ "$rc" -eq 1 ] || fail "SIG$signal: exit status $rc, expected 1"
        grep -Eq "worker process [0-9] of 3 was (killed|stopped) by signal $number " "$err" ||
            fail "SIG$signal: no message naming the worker"
    done
    ;;
stop_signals)
    for signal in TERM:15 HUP:1; do
        number=${signal#*:}
        signal=${signal%:*}
        start_evaluation 2
        sleep 0.5
        kill -"$signal" "$pid"
        # shellcheck disable=SC2086
        gone_within 100 "$pid" $workers || fail "SIG$signal: still running after 10 s"
        wait "$pid"
        rc=$?
        expected=$((128 + number))
        [ "$rc" -eq "$expected" ] || fail "SIG$signal: exit status $rc, expected $expected"
        grep -q '"interrupted": true' "$out" || fail "SIG$signal: no partial figures"
    done
    # SIGTERM to the whole process group, as timeout(1) sends it, reaches the
    # workers too: still a stop of the front end's own.
    # shellcheck disable=SC2086
    setsid "$program" evaluate $long_game -j 2 --json >"$out" 2>"$err" &
    pid=$!
    workers=$(await_workers "$pid" 2) || { kill -KILL "$pid"; fail "the workers did not start"; }
    sleep 0.5
    kill -TERM "-$pid"
    # shellcheck disable=SC2086
    gone_within 100 "$pid" $workers || fail "group SIGTERM: still running after 10 s"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 143 ] || fail "group SIGTERM: exit status $rc, expected 143"
    grep -q '"interrupted": true' "$out" || fail "group SIGTERM: no partial figures"
    ;;
no_orphans)
    # The parent killed outright: its workers end with it.
    start_evaluation 2
    kill -KILL "$pid"
    wait "$pid"
    # shellcheck disable=SC2086
    gone_within 20 $workers || fail "workers outlived their killed parent by 2 s"
    # Too few file descriptors for all the pipes: the walk fails after some
    # workers started, and none of them is left behind.
    # shellcheck disable=SC2086
    (ulimit -n 12 && exec setsid "$program" evaluate $long_game -j 16) >"$out" 2>"$err" &
    pid=$!
    wait "$pid"
    rc=$?
    left=$(session "$pid")
    # shellcheck disable=SC2086
    [ -z "$left" ] || gone_within 30 $left || fail "workers were left running after the parent failed"
    [ "$rc" -eq 1 ] || fail "exit status $rc, expected 1"
    grep -q "cannot create a pipe for worker" "$err" || fail "no message about the pipe"
    ;;
full_output)
    for command in "solve --secret FADE" "evaluate -n 3 -q 3 --json --quiet" "--version"; do
        # shellcheck disable=SC2086
        $EMULATOR "$program" $command >/dev/full 2>"$err"
        rc=$?
        [ "$rc" -eq 1 ] || fail "$command: exit status $rc on a full device, expected 1"
        grep -q "cannot write the output" "$err" || fail "$command: no message about the output"
    done
    ;;
tree_files)
    tree=$dir/tree
    rm -f "$tree".*
    $EMULATOR "$program" evaluate -n 3 -q 3 --quiet --tree "$tree" >/dev/null 2>"$err" || fail "the first tree was not written"
    cp "$tree.dot" "$tree.dot.before"
    cp "$tree.json" "$tree.json.before"
    # A file-size limit (in blocks) that no byte fits under, and one that
    # the DOT file of one level fits under but the JSON file does not: the
    # pair is written whole or not at all, and both earlier files stay.
    # Messages travel through a pipe, which the limit does not touch.
    for limit in 0:dot 4:json; do
        blocks=${limit%:*}
        failing=${limit#*:}
        {
            (ulimit -f "$blocks" && trap '' XFSZ &&
                exec $EMULATOR "$program" evaluate -n 3 -q 4 --quiet --tree-depth 1 --tree "$tree" 2>&1 >/dev/null)
            echo "exit status $?"
        } | cat >"$err"
        rc=$(sed -n 's/^exit status //p' "$err")
        [ "$rc" -eq 1 ] || fail "limit $blocks: exit status $rc when the tree could not be written, expected 1"
        grep -q "cannot write '.*tree.$failing'" "$err" || fail "limit $blocks: no message about the $failing file"
        for ext in dot json; do
            cmp -s "$tree.$ext" "$tree.$ext.before" || fail "limit $blocks: the earlier $ext file was changed"
        done
        [ -z "$(ls -A "$dir" | grep '\.tmp$')" ] || fail "limit $blocks: a temporary file was left behind"
    done
    # A name too long for its folder fails before the walk: a game whose walk
    # runs for many seconds ends at once, with the message the write would
    # give. (A Windows command line holds at most 32,767 characters.)
    length=100000
    [ -z "$EMULATOR" ] || length=1000
    # shellcheck disable=SC2086
    $EMULATOR "$program" evaluate $long_game --tree "$dir/$(printf "%0${length}d" 0)" >"$out" 2>"$err" &
    pid=$!
    gone_within 100 "$pid" || fail "a name of $length bytes: the walk ran"
    wait "$pid"
    rc=$?
    [ ! -s "$out" ] || fail "a name of $length bytes: the walk ran (its figures were printed)"
    [ "$rc" -eq 1 ] || fail "a name of $length bytes: exit status $rc, expected 1"
    grep -Eiq "cannot write '[^']*': file ?name too long" "$err" || fail "a name of $length bytes: no message"
    # Names that would write hidden files, and targets that are not files
    # (a device is a file to the Windows build; so is a link to one).
    names='"" "$dir/"'
    if [ -z "$EMULATOR" ]; then
        ln -sf /dev/full "$dir/device.dot"
        names="$names /dev/full $dir/device"
    fi
    eval "set -- $names"
    for name in "$@"; do
        $EMULATOR "$program" evaluate -n 2 -q 2 --quiet --tree "$name" >/dev/null 2>"$err"
        rc=$?
        [ "$rc" -eq 2 ] || fail "--tree '$name': exit status $rc, expected 2"
    done
    [ -c /dev/full ] || fail "/dev/full is no longer a device"
    [ -n "$EMULATOR" ] && exit 0
    # A link is followed: the file it points to gets the tree and the link
    # stays (one that points nowhere yet makes its file). A file replaced
    # keeps its mode.
    linked=$dir/linked
    rm -rf "$linked".* "$dir/elsewhere"
    mkdir "$dir/elsewhere"
    echo old >"$dir/elsewhere/linked.dot"
    ln -s elsewhere/linked.dot "$linked.dot"
    ln -s "$dir/elsewhere/linked.json" "$linked.json"
    chmod 600 "$dir/elsewhere/linked.dot" "$tree.dot"
    chmod 640 "$tree.json"
    for name in "$linked" "$tree"; do
        "$program" evaluate -n 3 -q 3 --quiet --tree "$name" >/dev/null 2>"$err" || fail "$name: not written"
    done
    [ -L "$linked.dot" ] && [ -L "$linked.json" ] || fail "a link was replaced by a file"
    for ext in dot json; do
        cmp -s "$dir/elsewhere/linked.$ext" "$tree.$ext.before" || fail "the file a link points to lacks the tree"
    done
    for mode in "$dir/elsewhere/linked.dot":600 "$tree.dot":600 "$tree.json":640; do
        file=${mode%:*}
        mode=${mode#*:}
        [ "$(stat -c %a "$file")" = "$mode" ] || fail "$file: mode $(stat -c %a "$file"), expected $mode"
    done
    ;;
long_search)
    # The fourth guess of this game compares 10^8 codes with 66,528 candidates.
    "$program" solve -n 8 -q 10 -s codes --seed 1 >"$out" 2>"$err" &
    pid=$!
    i=0
    while [ "$i" -lt 600 ] && ! grep -q "may take about [0-9]* hours" "$err"; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
        i=$((i + 1))
    done
    if ! grep -q "may take about [0-9]* hours" "$err"; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
        fail "the long search was not announced (the program ended with status $?)"
    fi
    kill -INT "$pid"
    gone_within 100 "$pid" || fail "Ctrl-C did not stop the search within 10 s"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 130 ] || fail "exit status $rc after Ctrl-C, expected 130"
    grep -q "^vorel: interrupted" "$err" || fail "no message about the stop"
    grep -q "^  3  " "$out" || fail "the guesses made before the stop are missing"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "$case_name: ok"
