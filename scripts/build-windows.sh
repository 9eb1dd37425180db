#!/usr/bin/env bash
# Installs what is missing and cross-builds rivo for 32-bit Windows with
# mingw-w64 into build-windows/:
#   test/  the core, the window and their tests, rivo.exe with the embedded
#          engine compiled in (SQLite from the official amalgamation);
#   ship/  rivo.exe as shipped: no embedded engine, ODBC only.
# It leaves build-windows/rivo.exe (the shipped program) and
# build-windows/rivo-demo.exe (the same with the engine, for demo stores).
# Both are checked to import nothing that Windows XP SP3 lacks
# (scripts/check-imports.sh). With --test, it also runs every Windows test
# under Wine on a virtual X server, then the package and signing checks and
# the end-to-end run on a signed rivo-demo.exe
# (scripts/test-windows-package.sh, scripts/windows-e2e.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --windows
sqlite=$(./scripts/fetch-sqlite.sh build-windows/_deps)
# The maker named in both programs' version blocks (Properties → 詳細), from
# the environment each time, so the build always says what this run was
# given; scripts/package-windows.sh refuses a rivo.exe without them.
# A test run without them names a throw-away maker that the package script
# knows and refuses outside the tests.
if [ "${1:-}" = --test ]; then
    : "${RIVO_COMPANY_NAME:=rivo 試験ビルド（配布不可）}" "${RIVO_LEGAL_COPYRIGHT:=試験ビルド（配布不可）}"
fi
vendor=(-DRIVO_COMPANY_NAME="${RIVO_COMPANY_NAME:-}" -DRIVO_LEGAL_COPYRIGHT="${RIVO_LEGAL_COPYRIGHT:-}")

cmake -S . -B build-windows/test -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
    -DRIVO_GUI=OFF -DRIVO_EMBEDDED_ENGINE=ON -DRIVO_SQLITE_AMALGAMATION="$sqlite" "${vendor[@]}"
cmake -S . -B build-windows/ship -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
    -DRIVO_GUI=OFF -DRIVO_EMBEDDED_ENGINE=OFF "${vendor[@]}"
./scripts/wine-prefix.sh
jobs=$(($(nproc) < 2 ? $(nproc) : 2))
cmake --build build-windows/test -j"$jobs"
cmake --build build-windows/ship -j"$jobs" --target rivo
cp build-windows/ship/rivo.exe build-windows/rivo.exe
cp build-windows/test/rivo.exe build-windows/rivo-demo.exe

# Both programs load on Windows XP SP3 and later: every imported function is
# on scripts/windows-imports.txt (system DLLs only) and none is newer.
./scripts/check-imports.sh build-windows/rivo.exe build-windows/rivo-demo.exe
# Their icon, Japanese resources and version blocks, each naming its own file.
version=$(sed -n 's/^project(rivo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
python3 scripts/check-resources.py build-windows/rivo.exe rivo.exe "$version"
python3 scripts/check-resources.py build-windows/rivo-demo.exe rivo-demo.exe "$version"
# The shipped program stays small.
size=$(stat -c %s build-windows/rivo.exe)
if [ "$size" -gt 1048576 ]; then
    echo "build-windows/rivo.exe is $size bytes, more than 1 MiB" >&2
    exit 1
fi
echo "build-windows/rivo.exe: $size bytes"

if [ "${1:-}" = --test ]; then
    source scripts/wine-env.sh
    source scripts/virtual-display.sh
    # Wine's server is kept running for the tests on this display, and goes
    # when they end, before the display. The prefix is the one
    # scripts/wine-prefix.sh made (it refuses any other), so its server is
    # this build's own.
    trap 'if rivo_own_prefix; then rivo_wine wineserver -k 2>/dev/null || true; fi
          rivo_virtual_display_end' EXIT
    rivo_virtual_display
    rivo_wine wineserver -p 2>/dev/null || true
    # The tests share the real drive C of the prefix: one at a time.
    ctest --test-dir build-windows/test --output-on-failure -j1
    # The import check's refusals, the package, signing, and the end-to-end
    # run on a signed rivo-demo.exe.
    ./scripts/test-windows-package.sh
fi
