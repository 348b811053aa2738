#!/bin/bash
# The bash completion against the built program: commands, options, the
# values of --strategy and --build, file names after --tree, nothing after an
# option that takes a number.
#   check_completion.sh COMPLETION_SCRIPT PROGRAM SCRATCH_FOLDER
set -u
# shellcheck source=vorel.bash-completion
source "$1"
program=$2
scratch=$3
failures=0

# complete WORDS...: what TAB offers after the words (the last one is the word
# being completed), one per line, sorted.
complete_words() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _vorel
    [[ ${#COMPREPLY[@]} -eq 0 ]] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ')
    if [[ " $got " != *" $wanted "* ]]; then
        echo "FAILED: vorel $* <TAB> offers '$got', not '$wanted'"
        failures=$((failures + 1))
    fi
}

expect_exactly() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ')
    if [[ "$got" != "$wanted" ]]; then
        echo "FAILED: vorel $* <TAB> offers '$got', not exactly '$wanted'"
        failures=$((failures + 1))
    fi
}

expect_not() {
    local unwanted=$1
    shift
    local got
    got=$(complete_words "$@" | tr '\n' ' ')
    if [[ " $got " == *" $unwanted "* ]]; then
        echo "FAILED: vorel $* <TAB> offers '$unwanted'"
        failures=$((failures + 1))
    fi
}

for command in solve play evaluate assist help; do
    expect "$command" ""
done
expect_exactly "solve " so
expect_exactly "--version " --ver
expect "--positions" solve --pos
expect "--secret" solve --
expect "--json" evaluate --
expect_not "--secret" evaluate --
expect "auto" solve --strategy ""
expect "codes" solve --strategy ""
expect_exactly "frequency " solve -s fr
expect_exactly "last-position " evaluate -n 5 --strategy la
expect_exactly "expected-size " evaluate -n 5 --strategy exp
expect_exactly "subset " play --build s
expect_exactly "dot " evaluate --tree-format d
expect "--json" assist --
expect_exactly "assist " help as
expect_exactly "" solve --seed ""
mkdir -p "$scratch"
: >"$scratch/tree-file"
expect_exactly "$scratch/tree-file " evaluate --tree "$scratch/tree-f"

if [[ $failures -ne 0 ]]; then
    echo "$failures completion checks failed"
    exit 1
fi
echo "completion checks passed"
