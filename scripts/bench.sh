#!/usr/bin/env bash
# Installs what is missing, builds rivo's benchmarks in a Release build
# (build-bench) and runs them all. Each benchmark sets rivo beside its floor
# (the same work through SQLite's C API, or the same window written out by
# hand in plain Qt) in the same run on this machine; at the end one markdown
# table gives every ratio, with the machine it ran on. The programs' own
# output is kept in build-bench/bench-logs.
#
# Counts can be changed through the environment: RIVO_BENCH_REPS
# (repetitions of the short benchmarks, 10; of the execution, 15),
# RIVO_BENCH_JOB_REPS (of the 1,000,000-row ones, 5), RIVO_BENCH_STARTUP_RUNS
# (process starts of each window, 100), RIVO_BENCH_ROWS (rows of each large
# master, 1000000), RIVO_BENCH_PROFILE_MB (size of the big profile, 100) and
# RIVO_BENCH_PROFILE_RUNS (start-ups with each profile, 10).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DRIVO_BENCH=ON -DRIVO_GUI=ON
cmake --build build-bench -j"$(nproc)" --target rivo_startup_bench rivo_execution_bench \
    rivo_scale_bench rivo_profile_bench

logs=build-bench/bench-logs
mkdir -p "$logs"
table="$logs/table.md"
rm -f "$table"
export RIVO_BENCH_TABLE="$PWD/$table"
export QT_QPA_PLATFORM=offscreen

./build-bench/bench/rivo_startup_bench | tee "$logs/startup.txt"
./build-bench/bench/rivo_execution_bench | tee "$logs/execution.txt"
./build-bench/bench/rivo_scale_bench | tee "$logs/scale.txt"
./build-bench/bench/rivo_profile_bench | tee "$logs/profile.txt"

cpu=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n1)
memory=$(awk '/^MemTotal:/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
{
    echo
    echo "Run $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) processors ($cpu), $memory of memory;" \
        "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$table"
} | tee "$logs/result.md"
