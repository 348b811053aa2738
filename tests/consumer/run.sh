#!/bin/sh
# Consumer tests: install vorel the way a front-end author gets it and build
# small programs against the installed files only.
#
# Natively: a release build installed with `cmake --install`, then moved to
# another folder (the package files must not depend on the prefix); the
# consumer built three ways, with find_package(vorel), with pkg-config and with
# a plain compiler command, and the strategy library's consumer with
# find_package(vorel). For Windows: the CPack ZIP of the cross build, unpacked;
# the consumer cross-compiled against its header and import library (by hand
# and with find_package), the C89 strategy program likewise, the strategy
# library's C++ consumer with find_package, and all run under wine beside the
# packaged DLL.
#
# Everything goes to build/consumer/, which is made afresh on each run.
set -eu
cd "$(dirname "$0")/../.."
root="$PWD"
work="$root/build/consumer"
jobs="${VOREL_CONSUMER_JOBS:-4}"

fail() {
    echo "consumer test FAILED: $*" >&2
    exit 1
}
step() { echo "== $*"; }

version="$(sed -n 's/^project(vorel VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
major="${version%%.*}"

# Every consumer also plays a setup-and-filter round and checks its figures.
game_flag="--game"

rm -rf "$work"
mkdir -p "$work"

# ---------------------------------------------------------------- native
step "native: build and install vorel $version"
cmake -S . -B "$work/native-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVOREL_BUILD_TESTS=OFF -DVOREL_WERROR=ON >"$work/native-configure.log" ||
    { cat "$work/native-configure.log"; fail "native configure"; }
cmake --build "$work/native-build" -j "$jobs" >"$work/native-build.log" ||
    { cat "$work/native-build.log"; fail "native build"; }
cmake --install "$work/native-build" --prefix "$work/staging" >/dev/null
mv "$work/staging" "$work/prefix"  # a moved tree must still work
prefix="$work/prefix"

step "native: installed files"
for f in include/vorel.h include/vorel_version.h include/vorel_strategies.h include/vorel/strategy_library.hpp \
         lib/libvorel_strategy_library.a lib/cmake/vorel/vorelConfig.cmake \
         lib/cmake/vorel/vorelConfigVersion.cmake lib/cmake/vorel/vorelTargets.cmake lib/pkgconfig/vorel.pc \
         "lib/libvorel.so.$version" share/doc/vorel/LICENSE bin/vorel share/bash-completion/completions/vorel \
         share/man/man1/vorel.1; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$prefix/lib/libvorel.so")" = "libvorel.so.$major" ] || fail "libvorel.so does not link to libvorel.so.$major"
[ "$(readlink "$prefix/lib/libvorel.so.$major")" = "libvorel.so.$version" ] || fail "libvorel.so.$major does not link to libvorel.so.$version"
readelf -d "$prefix/lib/libvorel.so.$version" | grep -q "SONAME.*\[libvorel.so.$major\]" || fail "SONAME is not libvorel.so.$major"
grep -qx 'prefix=${pcfiledir}/../..' "$prefix/lib/pkgconfig/vorel.pc" || fail "vorel.pc does not find its prefix from its own folder"
if grep -rq "$work/staging" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
    fail "package files name the install prefix"
fi

step "native: find_package(vorel)"
cmake -S tests/consumer -B "$work/cmake-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DVOREL_EXPECTED_VERSION="$version" >"$work/cmake-consumer.log" ||
    { cat "$work/cmake-consumer.log"; fail "consumer configure"; }
cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log" ||
    { cat "$work/cmake-consumer.log"; fail "consumer build"; }
(cd "$work" && ./cmake-consumer/vorel_consumer $game_flag) || fail "find_package consumer"
"$work/cmake-consumer/strategy_consumer" || fail "strategy library consumer"
(cd "$work" && ./cmake-consumer/strategies_consumer) || fail "find_package strategy functions consumer"

step "native: pkg-config and a plain compiler command"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion vorel)" = "$version" ] || fail "vorel.pc version is not $version"
libdir="$(pkg-config --variable=libdir vorel)"
# shellcheck disable=SC2046 # the flags are meant to split
"${CC:-cc}" -std=c99 -Wall -Wextra -Wpedantic -Werror -DVOREL_EXPECTED_VERSION="\"$version\"" \
   tests/consumer/consumer.c $(pkg-config --cflags --libs vorel) -Wl,-rpath,"$libdir" \
   -o "$work/plain-consumer" || fail "plain compiler command"
(cd "$work" && ./plain-consumer $game_flag) || fail "pkg-config consumer"
# shellcheck disable=SC2046 # the flags are meant to split
"${CC:-cc}" -std=c89 -pedantic-errors -Wall -Wextra -Werror tests/consumer/strategies_consumer.c \
   $(pkg-config --cflags --libs vorel) -Wl,-rpath,"$libdir" -o "$work/plain-strategies-consumer" ||
    fail "plain compiler command (strategy functions)"
(cd "$work" && ./plain-strategies-consumer) || fail "pkg-config strategy functions consumer"

step "native: the Python package, installed with pip offline"
# Debian's interpreter (a python3 on PATH may be another one), in a virtual
# environment that sees Debian's setuptools; built from a copy, so that the
# source tree gets no build folders.
python="/usr/bin/python3"
[ -x "$python" ] || python="python3"
cp -R python "$work/python-source"
rm -rf "$work/python-source/build" "$work/python-source/src/vorel.egg-info"
"$python" -m venv --system-site-packages "$work/python-env" || fail "python3 -m venv"
"$work/python-env/bin/pip" install --quiet --no-index --no-build-isolation "$work/python-source" \
    >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; fail "pip install of the Python package"; }
check_package='import vorel; g = vorel.Game(); g.answer("BBAA", 1, 0); print(vorel.library_path(), g.suggest(), g.suggest("entropy"))'
out="$(cd "$work" && VOREL_LIBRARY="$prefix/lib/libvorel.so" "$work/python-env/bin/python" -c "$check_package")" ||
    fail "the installed Python package with VOREL_LIBRARY"
[ "$out" = "$prefix/lib/libvorel.so EDCA EDCA" ] || fail "the installed Python package says: $out"
site="$(cd "$work" && "$work/python-env/bin/python" -c 'import os, vorel; print(os.path.dirname(vorel.__file__))')"
cp "$prefix/lib/libvorel.so.$major" "$site/"
out="$(cd "$work" && "$work/python-env/bin/python" -c "$check_package")" || fail "the Python package beside its library"
[ "$out" = "$site/libvorel.so.$major EDCA EDCA" ] || fail "the Python package beside its library says: $out"

step "native: vorel --version"
"$prefix/bin/vorel" --version | grep -qF "$version" || fail "vorel --version does not report $version"

# ---------------------------------------------------------------- Windows
step "windows: build the DLL and its ZIP package"
cmake -S . -B "$work/windows-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      --toolchain "$root/cmake/toolchain-i686-w64-mingw32.cmake" \
      -DVOREL_BUILD_TESTS=OFF -DVOREL_WERROR=ON >"$work/windows-configure.log" ||
    { cat "$work/windows-configure.log"; fail "windows configure"; }
cmake --build "$work/windows-build" -j "$jobs" >"$work/windows-build.log" ||
    { cat "$work/windows-build.log"; fail "windows build"; }
(cd "$work/windows-build" && cpack >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
zip="$work/windows-build/packages/vorel-$version-win32.zip"
[ -f "$zip" ] || fail "no package $zip"
mkdir -p "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
package="$work/unpacked/vorel-$version-win32"

step "windows: package contents"
for f in bin/vorel.dll bin/vorel.exe lib/libvorel.dll.a lib/vorel.def lib/vorel-msvc.def include/vorel.h \
         include/vorel_version.h include/vorel_strategies.h include/vorel/strategy_library.hpp lib/libvorel_strategy_library.a README-dll.txt \
         LICENSE.txt lib/cmake/vorel/vorelConfig.cmake lib/pkgconfig/vorel.pc python/pyproject.toml \
         python/src/vorel/__init__.py python/examples/vorel_package.py; do
    [ -f "$package/$f" ] || fail "not in the package: $f"
done
imports="$(i686-w64-mingw32-objdump -p "$package/bin/vorel.dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')"
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "vorel.dll imports $imports"

step "windows: consumers under wine"
run="$work/windows-run"
mkdir -p "$run"
cp "$package/bin/vorel.dll" "$run/"
i686-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Wpedantic -Werror -DVOREL_EXPECTED_VERSION="\"$version\"" \
    -I"$package/include" tests/consumer/consumer.c "$package/lib/libvorel.dll.a" -static \
    -o "$run/plain-consumer.exe" || fail "cross compiler command"
i686-w64-mingw32-gcc-posix -std=c89 -pedantic-errors -Wall -Wextra -Werror -I"$package/include" \
    tests/consumer/strategies_consumer.c "$package/lib/libvorel.dll.a" -static \
    -o "$run/plain-strategies-consumer.exe" || fail "cross compiler command (strategy functions)"
cmake -S tests/consumer -B "$work/windows-cmake-consumer" -G Ninja \
      --toolchain "$root/cmake/toolchain-i686-w64-mingw32.cmake" -Dvorel_DIR="$package/lib/cmake/vorel" \
      -DVOREL_EXPECTED_VERSION="$version" >"$work/windows-cmake-consumer.log" ||
    { cat "$work/windows-cmake-consumer.log"; fail "cross consumer configure"; }
cmake --build "$work/windows-cmake-consumer" >>"$work/windows-cmake-consumer.log" ||
    { cat "$work/windows-cmake-consumer.log"; fail "cross consumer build"; }
cp "$work/windows-cmake-consumer/vorel_consumer.exe" "$run/cmake-consumer.exe"
cp "$work/windows-cmake-consumer/strategy_consumer.exe" "$run/strategy-consumer.exe"
cp "$work/windows-cmake-consumer/strategies_consumer.exe" "$run/cmake-strategies-consumer.exe"

export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all
wine wineboot >/dev/null 2>&1 </dev/null || true
# Output goes to files: wine's helper processes would hold a pipe open.
status=0
for exe in plain-consumer.exe cmake-consumer.exe strategy-consumer.exe; do
    (cd "$run" && wine "$exe" $game_flag >"$exe.out" 2>&1) || status=1
    tr -d '\r' <"$run/$exe.out"
done
for exe in plain-strategies-consumer.exe cmake-strategies-consumer.exe; do
    (cd "$run" && wine "$exe" >"$exe.out" 2>&1) || status=1
    tr -d '\r' <"$run/$exe.out"
done
cp "$package/bin/vorel.exe" "$run/"
(cd "$run" && wine vorel.exe --version >version.out 2>&1) || status=1
grep -qF "$version" "$run/version.out" || { cat "$run/version.out"; status=1; }
wineserver -k 2>/dev/null || true
[ "$status" -eq 0 ] || fail "windows consumers"

echo "consumer tests passed (vorel $version)"
