#!/bin/sh
# Installs the Debian 12 packages that a group of tasks needs, and only those
# that are missing; safe to run again. Run as root when something is missing.
#
#   sh scripts/install-deps.sh run     build and run the terminal front end
#   sh scripts/install-deps.sh test    build and run every test (includes run)
#
# A package counts as present when dpkg knows it as installed, or when an
# installed package provides its name (a newer nodejs that ships npm, say).
set -eu

usage() {
    echo "usage: $0 run|test" >&2
    exit 2
}
[ $# -eq 1 ] || usage

# The library and the terminal front end (the `app` and `release` presets);
# libedit-dev for line editing in the front end's interactive modes.
run_packages="cmake ninja-build g++ pkg-config libcli11-dev libfmt-dev libedit-dev"
# Every test: GoogleTest and Google Benchmark natively; the mingw-w64 cross
# compiler, its GoogleTest sources and wine for the Windows DLL; clang and its
# sanitizer runtime for the fuzzer; groff to check the man page;
# python3 for the ctypes example; lld and the LLVM tools for the
# import-library check; clang-format for the source format check; the
# WebAssembly build and the browser tests; Open MPI for the `mpi` preset.
test_packages="googletest libgtest-dev libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386
    clang-14 libclang-rt-14-dev lld-14 llvm-14 clang-format-14 groff-base python3
    python3-pytest python3-setuptools python3-pip python3-venv
    emscripten nodejs npm node-acorn chromium openmpi-bin libopenmpi-dev"

case "$1" in
    run) wanted="$run_packages" ;;
    test) wanted="$run_packages $test_packages" ;;
    *) usage ;;
esac

provided() {
    dpkg-query -W -f '${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
        grep '^ii' | tr ',' '\n' | sed 's/^ii *//; s/^ *//; s/ .*//' | grep -qx "$1"
}

present() {
    dpkg-query -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii' || provided "${1%%:*}"
}

missing=""
for package in $wanted; do
    present "$package" || missing="$missing $package"
done
if [ -z "$missing" ]; then
    echo "install-deps: every package of the '$1' group is installed"
    exit 0
fi
echo "install-deps: missing:$missing"
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root to install them" >&2
    exit 1
fi

update=no
case " $missing " in
    *:i386*)
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            dpkg --add-architecture i386
            update=yes
        fi
        ;;
esac
# A fresh system has no package lists yet; after adding an architecture the
# lists lack its packages.
if [ "$update" = yes ] || [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -print -quit)" ]; then
    apt-get update
fi
# shellcheck disable=SC2086 # the list is meant to split
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing; then
    # Lists older than the archive point at files that are gone: refresh once.
    apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
