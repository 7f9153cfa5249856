#!/usr/bin/env bash
# Builds the game (installing what the build needs where it is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target backgammon -j "$(nproc)" >/dev/null
exec build/bin/backgammon
