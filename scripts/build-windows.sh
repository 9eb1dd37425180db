#!/usr/bin/env bash
# Installs what is missing and cross-builds rivo for 32-bit Windows with
# mingw-w64 into build-windows/:
#   test/  the core, the window and their tests, rivo.exe with the embedded
#          engine compiled in (SQLite from the official amalgamation);
#   ship/  rivo.exe as shipped: no embedded engine, ODBC only.
# It leaves build-windows/rivo.exe (the shipped program) and
# build-windows/rivo-demo.exe (the same with the engine, for demo stores).
# With --test, it also runs every Windows test under Wine on a virtual X
# server, then the end-to-end run (scripts/windows-e2e.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --windows
sqlite=$(./scripts/fetch-sqlite.sh build-windows/_deps)

cmake -S . -B build-windows/test -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
    -DRIVO_GUI=OFF -DRIVO_EMBEDDED_ENGINE=ON -DRIVO_SQLITE_AMALGAMATION="$sqlite"
cmake -S . -B build-windows/ship -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DRIVO_GUI=OFF -DRIVO_EMBEDDED_ENGINE=OFF
./scripts/wine-prefix.sh
jobs=$(($(nproc) < 2 ? $(nproc) : 2))
cmake --build build-windows/test -j"$jobs"
cmake --build build-windows/ship -j"$jobs" --target rivo
cp build-windows/ship/rivo.exe build-windows/rivo.exe
cp build-windows/test/rivo.exe build-windows/rivo-demo.exe

# The shipped program imports system DLLs only and stays small.
allowed='^(kernel32|user32|gdi32|comctl32|advapi32|odbc32|msvcrt)\.dll$'
imports=$(i686-w64-mingw32-objdump -p build-windows/rivo.exe | sed -n 's/^\s*DLL Name: //p')
if grep -viE "$allowed" <<<"$imports"; then
    echo "build-windows/rivo.exe imports DLLs beyond the system's (above)" >&2
    exit 1
fi
size=$(stat -c %s build-windows/rivo.exe)
if [ "$size" -gt 1048576 ]; then
    echo "build-windows/rivo.exe is $size bytes, more than 1 MiB" >&2
    exit 1
fi
echo "build-windows/rivo.exe: $size bytes, imports: $(tr '\n' ' ' <<<"$imports")"

if [ "${1:-}" = --test ]; then
    source scripts/wine-env.sh
    source scripts/virtual-display.sh
    rivo_virtual_display
    # Wine's server is kept running for the tests on this display, and goes
    # when they end, before the display.
    rivo_wine wineserver -p 2>/dev/null || true
    trap 'rivo_wine wineserver -k 2>/dev/null || true
          kill "$rivo_xvfb_pid" 2>/dev/null || true
          wait "$rivo_xvfb_pid" 2>/dev/null || true
          rm -rf "$rivo_xvfb_dir"' EXIT
    # The tests share the real drive C of the prefix: one at a time.
    ctest --test-dir build-windows/test --output-on-failure -j1
    ./scripts/windows-e2e.sh
fi
