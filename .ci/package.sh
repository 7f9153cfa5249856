#!/usr/bin/env bash
# What a user gets: builds the Debian package with CPack, checks it with
# lintian (any error fails), installs it with dpkg, runs the installed game
# (--version, --help, a refused argument and a scripted whole game with
# --seed), checks the installed manual page for warnings, and removes the
# package again. Runs as root on a fresh machine (CI).
set -euo pipefail
trap 'echo "FAIL: .ci/package.sh line $LINENO: $BASH_COMMAND"' ERR
cd "$(dirname "$0")/.."
echo "== the Debian package, installed, played and removed"

# dpkg-dev: dpkg-shlibdeps finds the package's dependencies; file: CPack looks
# for the programs to give it; lintian checks the package against Debian's
# policy; man-db and groff-base render the manual page.
bash scripts/install-deps.sh dpkg-dev file lintian man-db groff-base

if dpkg-query -W -f='${Status}' backgammon 2>/dev/null | grep -q 'ok installed'; then
    echo "A backgammon package is installed already; this check would replace it. Stopping."
    exit 1
fi

echo "-- the package"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" >/dev/null  # CPack installs from the whole built tree
rm -f build/backgammon_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(echo build/backgammon_*.deb)
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$deb" Package Version Section Depends

echo "-- lintian"
# Errors fail the check (lintian's exit status 2); warnings and notes are shown.
# It warns that it runs as root, which CI does.
lintian --fail-on error --display-info "$deb"

work=$(mktemp -d)
cleanup() {
    dpkg -r backgammon >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "-- cmake --install into a temporary prefix"
cmake --install build --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/games/backgammon"
test -f "$work/prefix/share/man/man6/backgammon.6.gz"
test -f "$work/prefix/share/doc/backgammon/README.md"
test -f "$work/prefix/share/doc/backgammon/copyright"
test -f "$work/prefix/share/doc/backgammon/changelog.gz"

echo "-- installed with dpkg -i"
dpkg -i "$deb" >/dev/null
installed=/usr/games/backgammon
test -x "$installed"
export PATH="$PATH:/usr/games"  # where a user's PATH finds games (root's has no /usr/games)
test "$(command -v backgammon)" = "$installed"

echo "-- the installed game"
test "$(backgammon --version)" = "backgammon $version"
backgammon --help >"$work/help"
grep -q -- '--seed N' "$work/help"
grep -q '^Exit status:' "$work/help"
status=0
backgammon --cube </dev/null >"$work/refused.out" 2>"$work/refused.err" || status=$?
test "$status" -eq 2
test ! -s "$work/refused.out"
test "$(wc -l <"$work/refused.err")" -eq 1

seed=2026
build/bin/game_words "$seed" >"$work/words"
status=0
backgammon --seed "$seed" <"$work/words" >"$work/game.out" 2>"$work/game.err" || status=$?
test "$status" -eq 0
test ! -s "$work/game.err"
tail -n 3 "$work/game.out" | grep -q '^\*\*\* .* win! $'
build/bin/backgammon --seed "$seed" <"$work/words" | cmp - "$work/game.out"
echo "a whole game with --seed $seed: $(wc -l <"$work/words") words, status 0," \
    "$(tail -n 3 "$work/game.out" | head -n 1)"

echo "-- the manual page"
page=/usr/share/man/man6/backgammon.6.gz
if [ ! -f "$page" ]; then
    echo "dpkg did not install $page (a path-exclude in /etc/dpkg/dpkg.cfg.d/?)"
    exit 1
fi
test "$(man -w 6 backgammon)" = "$page"
# groff's warnings come on standard error; every one of them fails the check.
MANWIDTH=80 man --warnings=w 6 backgammon >"$work/page.txt" 2>"$work/page.err"
if [ -s "$work/page.err" ]; then
    cat "$work/page.err"
    exit 1
fi
grep -q -- '--seed' "$work/page.txt"
grep -q 'EXIT STATUS' "$work/page.txt"

echo "-- removed with dpkg -r"
dpkg -r backgammon >/dev/null
test ! -e "$installed"
test ! -e "$page"
if dpkg-query -W -f='${Status}' backgammon 2>/dev/null | grep -q 'ok installed'; then
    echo "the package is still installed"
    exit 1
fi
echo "The package installs, runs and removes cleanly"
