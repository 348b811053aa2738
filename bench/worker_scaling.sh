#!/bin/bash
# How `vorel evaluate` scales with worker processes: each game is walked on
# one worker and then on each count of workers asked for, and every run's
# time is given with its speed-up over one worker, its efficiency
# (speed-up / workers) and the machine's load average when it started, since
# a shared machine makes the figures worth little. The figures of every run
# are checked against the one-worker run. Builds nothing.
#
#   bench/worker_scaling.sh [options] PROGRAM
#
# Options:
#   --jobs "1 2 6 15"   the worker counts (default "1 2 6", then `nproc`)
#   --game "N Q STRATEGY"  a game (repeatable; default "5 8 codes" and
#                       "6 7 codes"); "6 9 codes" takes minutes on one worker
#   --trees             also keep each run's decision tree and check it (the
#                       front end then orders the whole tree after the walk,
#                       which counts in the time)
#   --one-worker SECONDS  the one-worker time of the (single) game, measured
#                       before: the one-worker run is then left out, and so
#                       is the check of the figures
#
# The 15-worker figure for 6 x 9:
#   bench/worker_scaling.sh --game "6 9 codes" --jobs "1 15" build/release/bin/vorel
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }

jobs_list=""
games=()
one_worker=""
trees=0
program=""
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs) jobs_list="$2"; shift ;;
        --game) games+=("$2"); shift ;;
        --one-worker) one_worker="$2"; shift ;;
        --trees) trees=1 ;;
        -h|--help) usage 0 ;;
        -*) echo "unknown option $1" >&2; usage 2 >&2 ;;
        *) program="$1" ;;
    esac
    shift
done
[ -n "$program" ] || usage 2 >&2
[ -x "$program" ] || { echo "$program is not a program" >&2; exit 2; }
[ -n "$jobs_list" ] || jobs_list="1 2 6 $(nproc)"
[ ${#games[@]} -gt 0 ] || games=("5 8 codes" "6 7 codes")
if [ -n "$one_worker" ] && [ ${#games[@]} -ne 1 ]; then
    echo "--one-worker needs exactly one --game" >&2
    exit 2
fi

dir=$(dirname "$program")
if compgen -G "$dir/libvorel.so*" >/dev/null; then export LD_LIBRARY_PATH="$dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }

# run N Q STRATEGY JOBS: the evaluation's own elapsed seconds; figures (and
# with --trees the tree's digest) in $work/out.JOBS
run() {
    local n=$1 q=$2 strategy=$3 jobs=$4
    local tree=()
    [ "$trees" = 1 ] && tree=(--tree "$work/tree.$jobs")
    "$program" evaluate -n "$n" -q "$q" -s "$strategy" -j "$jobs" --quiet --json "${tree[@]}" >"$work/json.$jobs"
    sed 's/"elapsed_seconds": [0-9.]*//' "$work/json.$jobs" >"$work/out.$jobs"
    [ "$trees" = 1 ] && md5sum <"$work/tree.$jobs.json" >>"$work/out.$jobs"
    sed -n 's/.*"elapsed_seconds": \([0-9.]*\).*/\1/p' "$work/json.$jobs"
}

printf '%s cores; %s\n' "$(nproc)" "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
printf '%-14s %7s %9s %8s %10s %6s\n' game workers seconds speed-up efficiency load
for game in "${games[@]}"; do
    read -r n q strategy <<<"$game"
    base="$one_worker"
    if [ -z "$base" ]; then
        before=$(load)
        base=$(run "$n" "$q" "$strategy" 1)
        printf '%-14s %7s %9s %8s %10s %6s\n' "${n}x${q} $strategy" 1 "$base" 1.00x 100% "$before"
    fi
    for jobs in $jobs_list; do
        [ "$jobs" = 1 ] && continue
        before=$(load)
        seconds=$(run "$n" "$q" "$strategy" "$jobs")
        printf '%-14s %7s %9s %8s %10s %6s' "${n}x${q} $strategy" "$jobs" "$seconds" \
            "$(awk -v b="$base" -v s="$seconds" 'BEGIN { printf "%.2fx", b / s }')" \
            "$(awk -v b="$base" -v s="$seconds" -v j="$jobs" 'BEGIN { printf "%.0f%%", 100 * b / s / j }')" "$before"
        if [ -z "$one_worker" ] && ! cmp -s "$work/out.1" "$work/out.$jobs"; then printf '  FIGURES DIFFER'; fi
        printf '\n'
    done
done
