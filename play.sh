#!/usr/bin/env bash
# Builds the game (installing what the build needs where it is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

# The build speaks in one line: its progress on a terminal, and its whole
# output only when it fails.
title="Building the game (the first time takes a minute)..."
log=$(mktemp)
show_progress() {
    local line
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [[ -t 1 && $line =~ ^\[\ *([0-9]+)%\] ]]; then
            printf '\r%s %3s%%' "$title" "${BASH_REMATCH[1]}"
        fi
    done
}
if [ -t 1 ]; then printf '%s' "$title"; else echo "$title"; fi
status=0
{
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
        cmake --build build --target backgammon -j "$(nproc)"
} 2>&1 | show_progress || status=$?
if [ "$status" -ne 0 ]; then
    echo
    cat "$log" >&2
    rm -f "$log"
    echo "play.sh: the build failed (its output is above)" >&2
    exit "$status"
fi
rm -f "$log"
if [ -t 1 ]; then printf '\r%s done\n' "$title"; else echo "done"; fi
exec build/bin/backgammon
