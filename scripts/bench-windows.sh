#!/usr/bin/env bash
# Start-up to first paint under Wine: rivo's Win32 window on the demo store
# (bench_win32_rivo_window: what rivo.exe does up to its first paint) beside
# a bare Win32 window of the same size with one Japanese label
# (bench_win32_bare_window), run alternately in the same Wine session after
# two warming runs of each. Each run is one whole Wine process, measured
# from outside: wall-clock time, CPU time (user + system, from wait4) and
# peak resident memory (ru_maxrss). Prints a Markdown table of the medians
# and the size of build-windows/rivo.exe. On a fresh clone it runs
# ./scripts/build-windows.sh first; it stops when it cannot make the
# Japanese locale, without which the run would not be rivo's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
if [ ! -f build-windows/test/CMakeCache.txt ] || [ ! -f build-windows/rivo.exe ]; then
    ./scripts/build-windows.sh
fi
source scripts/wine-env.sh
source scripts/virtual-display.sh
rivo_require_own_prefix bench-windows.sh
# Wine takes its ANSI code page (932) from the locale: the system's
# ja_JP.UTF-8, or one made with localedef into the build tree.
if [ -n "${LOCPATH:-}" ] && [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null || true
fi
if [ "$(LC_ALL=ja_JP.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ]; then
    echo "bench-windows.sh: cannot make the Japanese locale ja_JP.UTF-8 (localedef, from" \
        "Debian's locales package: ./scripts/install-deps.sh --windows); without it Wine" \
        "runs rivo without code page 932, so nothing is measured" >&2
    exit 1
fi
cmake --build build-windows/test -j2 --target bench_win32_bare_window bench_win32_rivo_window \
    make_demo_store >/dev/null

drive=$WINEPREFIX/drive_c
work=$(mktemp -d)
trap 'rm -rf "$work" "$drive/TRVAH" "$drive/TAWIN" "$drive/MSSQL"; rivo_virtual_display_end' EXIT
[ -n "${DISPLAY:-}" ] || rivo_virtual_display
rivo_wine wine build-windows/test/make_demo_store.exe "Z:${work//\//\\}\\store" >/dev/null 2>&1
cp -r "$work/store/TRVAH" "$work/store/TAWIN" "$work/store/MSSQL" "$drive/"

LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 python3 - "$runs" <<'PY'
import os, statistics, sys, time
runs = int(sys.argv[1])
programs = {"rivo": "build-windows/test/bench_win32_rivo_window.exe",
            "bare": "build-windows/test/bench_win32_bare_window.exe"}
def once(exe):
    start = time.monotonic()
    pid = os.spawnvp(os.P_NOWAIT, "wine", ["wine", exe])
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{exe} ended with status {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0
for _ in range(2):
    for exe in programs.values():
        once(exe)
samples = {name: [] for name in programs}
for _ in range(runs):
    for name, exe in programs.items():
        samples[name].append(once(exe))
med = {name: [statistics.median(s[i] for s in samples[name]) for i in range(3)] for name in programs}
r, b = med["rivo"], med["bare"]
print(f"| under Wine, {runs} runs each | rivo window | bare window | ratio |")
print("|---|---|---|---|")
print(f"| CPU time (user + system) | {r[1]*1000:.0f} ms | {b[1]*1000:.0f} ms | {r[1]/b[1]:.2f}× |")
print(f"| peak memory (max RSS) | {r[2]:.1f} MiB | {b[2]:.1f} MiB | {r[2]/b[2]:.2f}× |")
print(f"| wall clock | {r[0]*1000:.0f} ms | {b[0]*1000:.0f} ms | {r[0]/b[0]:.2f}× |")
PY
size=$(stat -c %s build-windows/rivo.exe)
echo
echo "build-windows/rivo.exe: $size bytes ($(awk "BEGIN { printf \"%.2f\", $size / 1048576 }") MiB)"
