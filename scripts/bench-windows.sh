#!/usr/bin/env bash
# Start-up to first paint under Wine: rivo's Win32 window on the demo store
# (bench_win32_rivo_window: what rivo.exe does up to its first paint) beside
# two floors: the same window written out by hand in plain Win32
# (bench_win32_same_window), the goal's measure, and a bare Win32 window of
# the same size with one Japanese label (bench_win32_bare_window), kept for
# information. The three run in turn in the same Wine session, the order
# rotating from run to run, after two warming runs of each. Each run is one
# whole Wine process, measured from outside: wall-clock time, CPU time (user
# + system, from wait4) and peak resident memory (ru_maxrss). Prints a
# Markdown table of the medians and the size of build-windows/rivo.exe. On a
# fresh clone it runs ./scripts/build-windows.sh first; it stops when it
# cannot make the Japanese locale, without which the run would not be rivo's.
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
cmake --build build-windows/test -j2 --target bench_win32_bare_window bench_win32_same_window \
    bench_win32_rivo_window make_demo_store >/dev/null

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
            "same": "build-windows/test/bench_win32_same_window.exe",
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
names = list(programs)
for i in range(runs):
    for k in range(len(names)):
        name = names[(k + i) % len(names)]
        samples[name].append(once(programs[name]))
med = {name: [statistics.median(s[i] for s in samples[name]) for i in range(3)] for name in programs}
r = med["rivo"]
def line(what, i, scale, unit, floor, goal):
    f = med[floor]
    ratio = r[i] / f[i]
    met = "—" if goal is None else ("yes" if ratio <= goal else "**no**")
    goal_text = "—" if goal is None else f"<= {goal:.2f}x"
    print(f"| {what} | {r[i]*scale:.1f} {unit} | {f[i]*scale:.1f} {unit} | {ratio:.2f}x | {goal_text} | {met} |")
for floor, title, time_goal, memory_goal in (("same", "same window by hand", 1.10, 1.10),
                                             ("bare", "bare window", 1.15, 1.20)):
    print(f"| under Wine, {runs} runs each, against the {title} | rivo | floor | ratio | goal | met |")
    print("|---|---|---|---|---|---|")
    line("CPU time (user + system)", 1, 1000, "ms", floor, time_goal)
    line("peak memory (max RSS)", 2, 1, "MiB", floor, memory_goal)
    line("wall clock", 0, 1000, "ms", floor, None)
    print()
PY
size=$(stat -c %s build-windows/rivo.exe)
echo
echo "build-windows/rivo.exe: $size bytes ($(awk "BEGIN { printf \"%.2f\", $size / 1048576 }") MiB)"
