#!/usr/bin/env bash
# Installs what is missing, checks the shell scripts with shellcheck, builds
# rivo with warnings as errors and runs every test: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets for a bounded number of runs, then the Windows build (cross-built
# with mingw-w64) under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# The scripts themselves, first: shellcheck finds nothing in them (settings in
# .shellcheckrc).
shellcheck scripts/*.sh tests/scripts/*.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRIVO_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRIVO_FUZZ=ON -DRIVO_GUI=OFF
cmake --build build-fuzz -j"$jobs"
./scripts/fuzz.sh build-fuzz 20000

./scripts/build-windows.sh --test
