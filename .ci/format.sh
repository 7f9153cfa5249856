#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format makes
# of it with the repository's .clang-format, and lists those files. Fix them
# with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== formatting (clang-format)"
bash scripts/install-deps.sh clang-format
clang-format --version

drifted=()
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then drifted+=("$file"); fi
done < <(git ls-files -z -- '*.cpp' '*.hpp')

if [ ${#drifted[@]} -ne 0 ]; then
    echo "not formatted as .clang-format asks (clang-format -i <file>):"
    printf '  %s\n' "${drifted[@]}"
    exit 1
fi
echo "all C++ sources formatted"
