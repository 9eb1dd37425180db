#!/usr/bin/env bash
# Installs what is missing, builds rivo, makes a fresh demo store and opens
# the window on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
echo "The window is not built yet."
