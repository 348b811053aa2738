#!/bin/sh
# Checks every C and C++ source of the project against .clang-format, or formats them.
#
#   sh scripts/check-format.sh          list the sources that need formatting;
#                                       exits 1 when there are any
#   sh scripts/check-format.sh --fix    format every source in place
#
# Runs from any directory. Takes clang-format-14 when it is installed (the
# version the style was fitted to and the test machines run), otherwise
# clang-format; CLANG_FORMAT names another one. Other versions break some
# lines differently, so their verdict is only a hint.
set -eu

usage() {
    echo "usage: $0 [--fix]" >&2
    exit 2
}
fail() {
    echo "$0: $*" >&2
    exit 2
}

fix=0
case $# in
    0) ;;
    1) [ "$1" = --fix ] || usage; fix=1 ;;
    *) usage ;;
esac

if [ -n "${CLANG_FORMAT:-}" ]; then
    tool=$CLANG_FORMAT
elif command -v clang-format-14 >/dev/null 2>&1; then
    tool=clang-format-14
elif command -v clang-format >/dev/null 2>&1; then
    tool=clang-format
else
    fail "neither clang-format-14 nor clang-format is installed (Debian package: clang-format)"
fi
command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
case $("$tool" --version) in
    *" version 14."*) ;;
    *) echo "$0: warning: $tool is not version 14; its line breaks may differ" >&2 ;;
esac

root=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)
cd "$root"
[ -f .clang-format ] || fail "no .clang-format in $root"
sources=$(mktemp)
messages=$(mktemp)
trap 'rm -f "$sources" "$messages"' EXIT
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- '*.c' '*.h' '*.cpp' '*.hpp' >"$sources"
else
    # A tree unpacked from a source archive has no git: every source outside
    # the build folders and installed packages.
    find . \( -path ./build -o -path ./.git -o -name node_modules \) -prune -o \
        -type f \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print |
        sed 's|^\./||' | LC_ALL=C sort >"$sources"
fi

if [ "$fix" -eq 1 ]; then
    while IFS= read -r file; do
        # A source deleted but not yet committed is still listed.
        [ -f "$file" ] || continue
        "$tool" -i --style=file "$file" || fail "$tool failed on $file"
    done <"$sources"
    exit 0
fi

unformatted=""
count=0
checked=0
while IFS= read -r file; do
    [ -f "$file" ] || continue
    checked=$((checked + 1))
    if ! "$tool" --dry-run --Werror --style=file "$file" >/dev/null 2>"$messages"; then
        # Anything but a formatting verdict (a broken config, a crash) stops the check.
        if ! grep -q 'clang-format-violations' "$messages"; then
            cat "$messages" >&2
            fail "$tool failed on $file"
        fi
        unformatted="$unformatted
    $file"
        count=$((count + 1))
    fi
done <"$sources"

if [ "$count" -gt 0 ]; then
    echo "$count source(s) are not formatted as .clang-format says:$unformatted" >&2
    echo "Format one with: $tool -i FILE (from $root)" >&2
    echo "or all of them with: sh scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "All $checked C and C++ sources are formatted."
