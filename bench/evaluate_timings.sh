#!/bin/bash
# Times `vorel evaluate` on one core for one or more builds of the program,
# in one run so that the figures can be compared (the machine may be shared),
# and with perf, where it is installed, splits each run's profile into the
# engine's replay work (new games, filter passes, navigation: tav1, tav2 and
# tav3 with everything below them), its guess searches (tav4) and the front
# end itself. Builds nothing.
#
#   bench/evaluate_timings.sh [options] PROGRAM [PROGRAM...]
#
# PROGRAM is a path to a vorel program, or LABEL=PATH; a libvorel.so beside
# the program (as in an unpacked build) is put on its LD_LIBRARY_PATH. The
# first program is the reference for the ratios. Example, a build of main
# against this tree's release build:
#   bench/evaluate_timings.sh main=../main/build/release/bin/vorel new=build/release/bin/vorel
#
# Options:
#   --large        also 6 positions, 9 colours, types 2 and 3 (minutes each)
#   --runs N       timed runs per case and program, the fastest counts
#                  (default 3; cases named 6x9... run once)
#   --cpu N        pin the runs to this core (default: wherever the system
#                  puts them, which on a shared machine is often the idler choice)
#   --no-profile   no perf profile
#   --case "LABEL|ARGS"  a case of your own instead of the standard ones
#                  (repeatable), e.g. --case "5x8 k2 auto|-n 5 -q 8 -k 2 -s auto"
set -euo pipefail

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }

large=0
runs=3
cpu=""
profile=1
custom_cases=()
programs=()
while [ $# -gt 0 ]; do
    case "$1" in
        --large) large=1 ;;
        --runs) runs="$2"; shift ;;
        --cpu) cpu="$2"; shift ;;
        --no-profile) profile=0 ;;
        --case) custom_cases+=("$2"); shift ;;
        -h|--help) usage 0 ;;
        -*) echo "unknown option $1" >&2; usage 2 >&2 ;;
        *) programs+=("$1") ;;
    esac
    shift
done
[ ${#programs[@]} -gt 0 ] || usage 2 >&2

labels=()
paths=()
for program_arg in "${programs[@]}"; do
    if [[ "$program_arg" == *=* ]]; then
        label="${program_arg%%=*}"
        path="${program_arg#*=}"
    else
        path="$program_arg"
        label="$program_arg"
    fi
    [ -x "$path" ] || { echo "$path is not a program" >&2; exit 2; }
    labels+=("$label")
    paths+=("$path")
done

pin=()
if [ -n "$cpu" ] && command -v taskset >/dev/null; then pin=(taskset -c "$cpu"); fi

have_perf=0
if [ "$profile" = 1 ] && command -v perf >/dev/null && perf record -q -o /dev/null true >/dev/null 2>&1; then
    have_perf=1
fi

cases=()
if [ ${#custom_cases[@]} -gt 0 ]; then
    cases=("${custom_cases[@]}")
else
    cases=("5x8 type 2|-n 5 -q 8 -s 2" "5x8 type 3|-n 5 -q 8 -s 3")
    if [ "$large" = 1 ]; then cases+=("6x9 type 2|-n 6 -q 9 -s 2" "6x9 type 3|-n 6 -q 9 -s 3"); fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The library path for program INDEX: its own folder first when a libvorel.so is there.
library_path() {
    local dir
    dir=$(dirname "${paths[$1]}")
    local inherited=${LD_LIBRARY_PATH:-}
    if compgen -G "$dir/libvorel.so*" >/dev/null; then
        echo "$dir${inherited:+:$inherited}"
    else
        echo "$inherited"
    fi
}

# run INDEX ARGS...: program INDEX with its library, on one core.
run() {
    local index=$1
    shift
    env LD_LIBRARY_PATH="$(library_path "$index")" "${pin[@]}" "${paths[$index]}" "$@"
}

# The replay, search and front-end shares of one profile: the time spent
# under tav1 + tav2 + tav3, under tav4, and elsewhere.
shares() {
    local data=$1
    perf report -i "$data" --children --sort sym --stdio 2>/dev/null |
        awk '$3 == "[.]" && $4 ~ /^tav[1-4]$/ { sub("%", "", $1); share[$4] += $1 }
             END {
                 replay = share["tav1"] + share["tav2"] + share["tav3"]; search = share["tav4"];
                 printf "%5.1f%%  %5.1f%%  %5.1f%%", replay, search, 100 - replay - search
             }'
}

printf 'evaluate -j 1%s; seconds: the fastest of %s runs (6x9: one)\n' "${cpu:+ on cpu $cpu}" "$runs"
printf '%-14s %-12s %9s %7s' case program seconds ratio
[ "$have_perf" = 1 ] && printf '  %6s  %6s  %6s' replay search front
printf '\n'
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    read -r -a args <<<"${entry#*|}"
    case_runs=$runs
    [[ "$name" == 6x9* ]] && case_runs=1
    declare -a best=()
    # Runs of the programs alternate, so that a change in the machine's load
    # falls on all of them alike.
    for ((r = 0; r < case_runs; ++r)); do
        for i in "${!paths[@]}"; do
            start=$EPOCHREALTIME
            run "$i" evaluate "${args[@]}" -j 1 --quiet --json >"$work/out.$i" 2>"$work/err.$i" ||
                { echo "${labels[$i]} failed on $name:" >&2; cat "$work/err.$i" >&2; exit 1; }
            end=$EPOCHREALTIME
            seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
            if [ -z "${best[$i]:-}" ] || awk -v s="$seconds" -v b="${best[$i]}" 'BEGIN { exit !(s < b) }'; then
                best[i]=$seconds
            fi
            sed 's/"elapsed_seconds": [0-9.]*//' "$work/out.$i" >"$work/figures.$i"
        done
    done
    for i in "${!paths[@]}"; do
        ratio=$(awk -v s="${best[$i]}" -v b="${best[0]}" 'BEGIN { printf "%.2fx", (b > 0 ? s / b : 0) }')
        printf '%-14s %-12s %9s %7s' "$name" "${labels[$i]}" "${best[$i]}" "$ratio"
        if [ "$have_perf" = 1 ]; then
            # About 20,000 samples whatever the length of the run; the
            # call-graph unwinding needs no frame pointers.
            frequency=$(awk -v s="${best[$i]}" 'BEGIN { f = int(20000 / (s > 0 ? s : 1)); print (f < 10 ? 10 : (f > 999 ? 999 : f)) }')
            if perf record -q -F "$frequency" --call-graph dwarf,16384 -o "$work/perf.data" -- \
                env LD_LIBRARY_PATH="$(library_path "$i")" "${pin[@]}" "${paths[$i]}" \
                evaluate "${args[@]}" -j 1 --quiet >/dev/null 2>&1; then
                printf '  %s' "$(shares "$work/perf.data")"
            else
                printf '  (perf failed)'
            fi
        fi
        if ! cmp -s "$work/figures.0" "$work/figures.$i"; then printf '  FIGURES DIFFER from %s' "${labels[0]}"; fi
        printf '\n'
    done
    unset best
done
