#!/usr/bin/env bash
# Builds everything (installing what the build needs where it is missing) and
# runs every test. Arguments go to the CMake configuration, as CI passes
# -DBACKGAMMON_WERROR=ON.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
