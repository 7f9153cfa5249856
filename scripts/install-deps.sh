#!/usr/bin/env bash
# Installs what the build needs, only where it is missing, from Debian's
# packages. Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

missing=()
need() {  # need <package> <test command...>
    local package=$1
    shift
    if ! "$@" >/dev/null 2>&1; then missing+=("$package"); fi
}

need g++ command -v g++
need cmake command -v cmake
need make command -v make
need libgtest-dev test -f /usr/include/gtest/gtest.h
need libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
for package in "$@"; do
    need "$package" dpkg -s "$package"
done

if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q </dev/null
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
