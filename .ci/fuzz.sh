#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (installing clang and
# its fuzzer runtime where missing) in build-fuzz/, and runs each from its
# committed seeds for FUZZ_SECONDS seconds (60 by default). A broken property,
# a sanitizer report, a crash or an input that takes over FUZZ_TIMEOUT seconds
# fails the step, and the input that shows it is printed.
# Usage: .ci/fuzz.sh [target ...]   (all five by default)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-10}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(typed_move_fuzz game_fuzz moves_fuzz hint_fuzz record_fuzz); fi

echo "== fuzz targets (libFuzzer with clang): ${targets[*]}, ${seconds} s each"
bash scripts/install-deps.sh clang libclang-rt-dev
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBACKGAMMON_FUZZ=ON -DBACKGAMMON_TESTS=OFF -DBACKGAMMON_BENCH=OFF -DBACKGAMMON_TOOLS=OFF
cmake --build build-fuzz --target "${targets[@]}" -j "$(nproc)"

for target in "${targets[@]}"; do
    echo "-- $target for ${seconds} s"
    # New inputs go to build-fuzz/corpus/; the committed seeds stay as they are.
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1
             -artifact_prefix="build-fuzz/$target-")
    if [ "$target" = typed_move_fuzz ]; then options+=(-dict=tests/fuzz/typed_words.dict); fi
    if [ "$target" = hint_fuzz ]; then options+=(-dict=tests/fuzz/hint_words.dict); fi
    if [ "$target" = record_fuzz ]; then options+=(-dict=tests/fuzz/record_words.dict); fi
    if ! "build-fuzz/bin/$target" "${options[@]}" "$corpus" "tests/fuzz/corpus/$target" \
        >"build-fuzz/$target.log" 2>&1; then
        tail -n 60 "build-fuzz/$target.log"
        for input in "build-fuzz/$target"-*; do
            [ -f "$input" ] || continue
            echo "-- the input that fails $target: $input (run build-fuzz/bin/$target $input)"
            od -A d -t x1z "$input" | head -n 40
        done
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "build-fuzz/$target.log" || true
done
