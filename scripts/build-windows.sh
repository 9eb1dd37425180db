#!/usr/bin/env bash
# Installs what is missing and cross-builds rivo for 32-bit Windows with
# mingw-w64 into build-windows/: the core library and its tests, with the
# embedded engine compiled in (SQLite from the official amalgamation).
# With --test, it also runs every Windows test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --windows
sqlite=$(./scripts/fetch-sqlite.sh build-windows/_deps)

cmake -S . -B build-windows/test -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
    -DRIVO_GUI=OFF -DRIVO_EMBEDDED_ENGINE=ON -DRIVO_SQLITE_AMALGAMATION="$sqlite"
./scripts/wine-prefix.sh
cmake --build build-windows/test -j"$(nproc)"

if [ "${1:-}" = --test ]; then
    # Wine's server was left running for the tests; it goes when they end.
    trap 'source scripts/wine-env.sh && rivo_wine wineserver -k 2>/dev/null || true' EXIT
    # The tests share the real drive C of the prefix: one at a time.
    ctest --test-dir build-windows/test --output-on-failure -j1
fi
