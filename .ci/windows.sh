#!/usr/bin/env bash
# The Windows build, played: runs the cross-built build-mingw/bin/backgammon.exe
# under wine on a pipe, with --seed and the words of a whole game, and checks
# that its standard output is the Linux build's for the same seed and words,
# byte for byte once each CR LF (the Windows line end in text mode) is read as
# LF, with the same exit status; also when the input ends at the first prompt
# (status 3). Headless: no display, wine's own messages off, a fresh wine
# prefix in a temporary folder. Runs as root on a fresh machine (CI) or by
# hand; installs wine and MinGW-w64 where missing.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== the Windows build played under wine, against the Linux build"

bash scripts/install-deps.sh g++-mingw-w64-x86-64 wine wine64

echo "-- the Linux build and the words of whole games"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target backgammon game_words -j "$(nproc)" >/dev/null
echo "-- the Windows build"
if [ ! -f build-mingw/CMakeCache.txt ]; then
    cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DBACKGAMMON_TESTS=OFF -DBACKGAMMON_BENCH=OFF \
        -DBACKGAMMON_TOOLS=OFF >/dev/null
fi
cmake --build build-mingw --target backgammon -j "$(nproc)" >/dev/null
linux=build/bin/backgammon
windows=build-mingw/bin/backgammon.exe

unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
work=$(mktemp -d)
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT

echo "-- a wine prefix in $WINEPREFIX"
timeout 300 wineboot --init >/dev/null 2>&1 || true
wine_version=$(wine --version 2>/dev/null || echo "unknown wine")

# run <program> <input file> <name> [arguments...]: the program's standard
# output, standard error (CR LF read as LF) and exit status in $work/<name>.*.
run() {
    local program=$1 input=$2 name=$3
    shift 3
    local status=0
    if [[ $program == *.exe ]]; then
        timeout 120 wine "$program" "$@" <"$input" >"$work/$name.raw" 2>"$work/$name.err.raw" ||
            status=$?
    else
        timeout 120 "$program" "$@" <"$input" >"$work/$name.raw" 2>"$work/$name.err.raw" ||
            status=$?
    fi
    sed 's/\r$//' "$work/$name.raw" >"$work/$name.out"
    sed 's/\r$//' "$work/$name.err.raw" >"$work/$name.err"
    echo "$status" >"$work/$name.status"
}

failures=0
# same <what> <name>: the two builds' runs <name>.linux and <name>.windows agree.
same() {
    local what=$1 name=$2
    local l_status w_status
    l_status=$(cat "$work/$name.linux.status")
    w_status=$(cat "$work/$name.windows.status")
    if [ "$l_status" != "$w_status" ]; then
        echo "FAIL $what: exit status $w_status under wine, $l_status on Linux"
        failures=$((failures + 1))
    elif ! cmp -s "$work/$name.linux.out" "$work/$name.windows.out"; then
        echo "FAIL $what: standard output differs (status $l_status):"
        diff "$work/$name.linux.out" "$work/$name.windows.out" | head -20 || true
        failures=$((failures + 1))
    elif ! cmp -s "$work/$name.linux.err" "$work/$name.windows.err"; then
        echo "FAIL $what: standard error differs:"
        diff "$work/$name.linux.err" "$work/$name.windows.err" | head -5 || true
        failures=$((failures + 1))
    else
        echo "ok   $what: same $(wc -c <"$work/$name.linux.out") bytes, status $l_status"
    fi
}

: >"$work/nothing"
run "$linux" "$work/nothing" version.linux --version
run "$windows" "$work/nothing" version.windows --version
same "--version" version
run "$linux" "$work/nothing" help.linux --help
run "$windows" "$work/nothing" help.windows --help
same "--help" help
run "$linux" "$work/nothing" refused.linux --seed 4294967296
run "$windows" "$work/nothing" refused.windows --seed 4294967296
same "a refused seed" refused

for seed in 1 2026 4000000000; do
    build/bin/game_words "$seed" >"$work/words.$seed"
    run "$linux" "$work/words.$seed" "game$seed.linux" --seed "$seed"
    run "$windows" "$work/words.$seed" "game$seed.windows" --seed "$seed"
    same "whole game, --seed $seed ($(wc -l <"$work/words.$seed") words)" "game$seed"
    if grep -q -v $'\r$' "$work/game$seed.windows.raw"; then
        echo "FAIL whole game, --seed $seed: a line under wine does not end with CR LF"
        failures=$((failures + 1))
    fi
    if [ "$(cat "$work/game$seed.linux.status")" != 0 ]; then
        echo "FAIL whole game, --seed $seed: the game did not end normally"
        failures=$((failures + 1))
    fi
done

run "$linux" "$work/nothing" ended.linux --seed 7
run "$windows" "$work/nothing" ended.windows --seed 7
same "input ended at the first prompt" ended
if [ "$(cat "$work/ended.windows.status")" != 3 ]; then
    echo "FAIL input ended: status $(cat "$work/ended.windows.status") under wine, not 3"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "The Windows build differs from the Linux build under $wine_version: $failures check(s) failed"
    exit 1
fi
echo "The Windows build plays as the Linux build does under $wine_version"
