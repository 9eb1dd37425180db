#!/usr/bin/env bash
# The whole program on Windows, end to end, under Wine on a virtual X server:
#   1. the change: rivo-demo.exe on a fresh demo store in the prefix's drive
#      C, driven with xdotool as a user would (する, する, 実行, はい, OK):
#      exit status 0, the store row as the Linux build leaves it after the
#      same run, and the statement trace byte for byte the Linux build's;
#   2. a second instance while the first runs: status 3, no window;
#   3. no installation on drive C: the message, then status 3;
#   4. a run-time error (no store master): the report in a message box and
#      on standard error in code page 932 with one CR LF per line, status 1;
#   5. the server out of reach (its folder gone, as a server PC switched
#      off): the run-time error 3704 at start-up, status 1;
#   6. a server name missing from the profile: the box titled Common, then
#      the same 3704 (no login is set, so no connection opens), status 1;
#   7. /check and /change /reduced=yes /standard10=yes /report: no window,
#      the lines in code page 932 with CR LF, status 0, the store row
#      changed and the report holding its header and one record.
# With --winxp, the same with Wine set to Windows XP (the Version value in
# the prefix's HKCU\Software\Wine, removed again at the end).
# Screenshots go to build-windows/screenshots (with --docs also to docs/;
# with --winxp to build-windows/screenshots/winxp).
# Needs build-windows/rivo-demo.exe (./scripts/build-windows.sh), or the
# program named by RIVO_E2E_EXE (the Windows test stage runs a signed copy),
# and builds the Linux program into build/ when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
docs='' winxp=''
for arg in "$@"; do
    case $arg in
    --docs) docs=1 ;;
    --winxp) winxp=1 ;;
    *) echo "windows-e2e.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done

source scripts/wine-env.sh
source scripts/virtual-display.sh
rivo_require_own_prefix windows-e2e.sh

if [ ! -x build/rivo ] || [ ! -x build/make_demo_store ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j2 --target rivo make_demo_store >/dev/null
fi

title='軽減税率使用区分変更'
exe=${RIVO_E2E_EXE:-build-windows/rivo-demo.exe}
shots=build-windows/screenshots${winxp:+/winxp}
mkdir -p "$shots"
work=$(mktemp -d)
drive=$WINEPREFIX/drive_c
finish() {
    local p
    for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
    rm -rf "$drive/TRVAH" "$drive/TAWIN" "$drive/MSSQL"
    if [ -n "$winxp" ]; then
        rivo_wine wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 || true
    fi
}
trap 'finish; rivo_virtual_display_end' EXIT
[ -n "${DISPLAY:-}" ] || rivo_virtual_display

fail() {
    echo "windows-e2e: $*" >&2
    exit 1
}

# The X windows titled as the program's window and boxes, newest last.
windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null || true; }

# Waits for a window with the title other than those given (the main
# window, a box that is closing); prints it once it is painted.
wait_window() {
    local id
    for _ in $(seq 300); do
        for id in $(windows); do
            if ! grep -qxF "$id" <<<"$(printf '%s\n' "$@")"; then
                sleep 0.5
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    fail "no new window appeared"
}

# Clicks at a point of the window's client area (no window manager: the X
# window is the client area, 96 dpi).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

# Answers the newest message box with its default button (Enter).
answer_box() {
    xdotool mousemove --window "$1" 5 5 key Return
}

# Saves what the screen shows over a window (message boxes on it included),
# once everything has had the time to paint.
shot() {
    # xdotool's --shell output sets all six; SCREEN and WINDOW are unused.
    # shellcheck disable=SC2034
    local X Y WIDTH HEIGHT SCREEN WINDOW
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$2.png"
    if [ -n "$docs" ]; then cp "$shots/$2.png" "docs/$2.png"; fi
}

# Waits for a background process of this shell and sets `status` to its
# exit status.
wait_end() {
    local pid=$1
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    status=0
    wait "$pid" || status=$?
}

# Lays a fresh demo store onto the prefix's drive C. The generator clears
# the folder it is given, so it builds in a folder of its own first.
install_store() {
    rm -rf "$work/store" "$drive/TRVAH" "$drive/TAWIN" "$drive/MSSQL"
    build/make_demo_store "$work/store"
    cp -r "$work/store/TRVAH" "$work/store/TAWIN" "$work/store/MSSQL" "$drive/"
}

store_row() {
    sqlite3 "$1/MSSQL/POS01/MSTORI.db" 'SELECT * FROM MTMISE WHERE MiseID = 12'
}

# The change, driven the same way on either program.
drive_change() {
    local w box
    w=$(wait_window)
    [ "${1:-}" = shoot ] && shot "$w" window-windows
    click "$w" 385 251  # 軽減税率取扱: する
    click "$w" 385 341  # 通常税率を１０％に: する
    click "$w" 730 320  # 実行
    box=$(wait_window "$w")
    # The window with the box over it, as the user sees them.
    [ "${1:-}" = shoot ] && shot "$w" confirm-windows
    answer_box "$box"   # 変更開始しますか？ はい
    box=$(wait_window "$w" "$box")
    [ "${1:-}" = shoot ] && shot "$w" finished-windows
    answer_box "$box"   # 終了しました OK
}

# Windows XP, as the program and Wine's own DLLs see it.
if [ -n "$winxp" ]; then
    [ -z "$docs" ] || fail "--docs takes the screenshots under Wine's default version, not with --winxp"
    rivo_wine wine reg add 'HKCU\Software\Wine' /v Version /d winxp /f >/dev/null 2>&1
    ver=$(rivo_wine wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -o '[0-9]*\.[0-9]*\.[0-9]*' || true)
    [[ $ver == 5.1.* ]] || fail "Wine does not say Windows XP (5.1) after the setting: ${ver:-nothing}"
    echo "windows-e2e: Wine set to Windows XP (version $ver)"
fi

# --- 1. The change, on Linux and on Windows -------------------------------
mkdir -p "$work/linux" "$work/lock"
build/make_demo_store "$work/linux/drive_c"
# On the virtual X server, whatever platform the caller chose for Qt (the
# test run exports the offscreen one).
RIVO_DRIVE_C="$work/linux/drive_c" RIVO_SQL_TRACE="$work/linux.trace" \
    RIVO_LOCK_FILE="$work/lock/rivo.lock" QT_QPA_PLATFORM=xcb build/rivo >"$work/linux.out" 2>&1 &
pid=$!
drive_change
wait_end "$pid"
[ "$status" = 0 ] || fail "the Linux run ended with status $status, not 0"
linux_row=$(store_row "$work/linux/drive_c")

install_store
wtrace="Z:${work//\//\\}\\windows.trace"
rivo_wine env RIVO_SQL_TRACE="$wtrace" wine "$exe" >"$work/win.out" 2>&1 &
pid=$!
drive_change shoot
wait_end "$pid"
[ "$status" = 0 ] || fail "rivo-demo.exe ended with status $status, not 0"
windows_row=$(store_row "$drive")
expected='12|2019/10/01|1|10|8|2019/10/01|0|0|2019/10/01|2'
[ "$windows_row" = "$expected" ] || fail "store row after the run: $windows_row (expected $expected)"
[ "$windows_row" = "$linux_row" ] || fail "store row differs from Linux's: $windows_row / $linux_row"
cmp "$work/linux.trace" "$work/windows.trace" ||
    { diff "$work/linux.trace" "$work/windows.trace" >&2 || true; fail "the statement traces differ"; }
echo "windows-e2e: change: status 0, store row $windows_row, trace equal to Linux's ($(wc -l <"$work/windows.trace") lines)"

# --- 2. A second instance ---------------------------------------------------
install_store
rivo_wine wine "$exe" >/dev/null 2>&1 &
first=$!
w=$(wait_window)
status=0
rivo_wine wine "$exe" >/dev/null 2>&1 || status=$?
[ "$status" = 3 ] || fail "the second instance ended with status $status, not 3"
[ "$(windows | grep -c .)" = 1 ] || fail "the second instance showed a window"
click "$w" 56 29  # 終了
wait_end "$first"
[ "$status" = 0 ] || fail "the first instance ended with status $status after 終了, not 0"
echo "windows-e2e: second instance: status 3; the first ended by 終了 with status 0"

# --- 3. No installation -------------------------------------------------------
rm -rf "$drive/TRVAH" "$drive/TAWIN" "$drive/MSSQL"
rivo_wine wine "$exe" >/dev/null 2>&1 &
pid=$!
box=$(wait_window)
shot "$box" not-installed-windows
answer_box "$box"  # コルヴェルが見つかりません 終了します
wait_end "$pid"
[ "$status" = 3 ] || fail "without an installation the status was $status, not 3"
echo "windows-e2e: no installation: message, status 3"

# --- 4. A run-time error ------------------------------------------------------
install_store
sqlite3 "$drive/MSSQL/POS01/MSTORI.db" 'DROP TABLE MTMISE'
rivo_wine wine "$exe" >"$work/error.out" 2>"$work/error.err" &
pid=$!
box=$(wait_window)
shot "$box" runtime-error-windows
answer_box "$box"
wait_end "$pid"
[ "$status" = 1 ] || fail "after a run-time error the status was $status, not 1"
printf '%s\r\n\r\n%s\r\n' "実行時エラー '-2147217865 (80040e37)':" \
    "オブジェクト名 'MSTORI.dbo.MTMISE' が無効です。" | iconv -f UTF-8 -t CP932 >"$work/error.expected"
cmp "$work/error.expected" "$work/error.err" ||
    { od -c "$work/error.err" | head >&2; fail "the error report on standard error is not the expected bytes"; }
echo "windows-e2e: run-time error: message, the report on standard error in code page 932 with CR LF, status 1"

# --- 5. The server out of reach at start-up --------------------------------
# Answers the 3704 box of the program started as `pid`, then expects status
# 1 and the report the system gives when the first query of start-up meets
# the connection that could not be opened; $1 tells the case.
expect_closed_report() {
    local box
    box=$(wait_window)
    [ -n "${2:-}" ] && shot "$box" "$2"
    answer_box "$box"
    wait_end "$pid"
    [ "$status" = 1 ] || fail "$1: the status was $status, not 1"
    printf '%s\r\n\r\n%s\r\n' "実行時エラー '3704':" \
        "オブジェクトが閉じている場合は、操作は許可されません。" | iconv -f UTF-8 -t CP932 >"$work/closed.expected"
    cmp "$work/closed.expected" "$work/closed.err" ||
        { od -c "$work/closed.err" | head >&2; fail "$1: the report is not 3704's"; }
}
install_store
mv "$drive/MSSQL/POS01" "$drive/MSSQL/POS01-off"
rivo_wine wine "$exe" >/dev/null 2>"$work/closed.err" &
pid=$!
expect_closed_report "server out of reach" unreachable-windows
echo "windows-e2e: server out of reach: run-time error 3704, status 1"

# --- 6. A server name missing from the profile -----------------------------
install_store
sed -i '/^MSJsho=/d' "$drive/TAWIN/TRVA.ini"
rivo_wine wine "$exe" >/dev/null 2>"$work/closed.err" &
pid=$!
common=
for _ in $(seq 300); do
    common=$(xdotool search --onlyvisible --name '^Common$' 2>/dev/null | head -1 || true)
    [ -n "$common" ] && break
    sleep 0.1
done
[ -n "$common" ] || fail "no box titled Common for the missing server name"
sleep 0.5
answer_box "$common"
expect_closed_report "after the Common box"
echo "windows-e2e: server name missing: the Common box, then run-time error 3704, status 1"

# --- 7. The command line: /check and /change with a report ----------------
# No window may appear; the output comes in code page 932 with CR LF.
install_store
status=0
rivo_wine wine "$exe" /check >"$work/check.out" 2>"$work/check.err" || status=$?
[ "$status" = 0 ] || fail "/check ended with status $status, not 0: $(iconv -f CP932 -t UTF-8 "$work/check.err")"
for line in '店舗ID: 12' '消費税取扱区分: 通常' '通常税率: 8%' '軽減税率: 8%' '判定: 実行できます'; do
    printf '%s\r\n' "$line" | iconv -f UTF-8 -t CP932 >"$work/line"
    grep -qF "$(cat "$work/line")" "$work/check.out" || fail "/check did not print $line"
done
status=0
rivo_wine wine "$exe" /change /reduced=yes /standard10=yes /report 'C:\rivo-report.csv' \
    >"$work/change.out" 2>"$work/change.err" || status=$?
[ "$status" = 0 ] || fail "/change ended with status $status, not 0"
printf '%s\r\n%s\r\n' '変更開始しますか？ はい' '終了しました' | iconv -f UTF-8 -t CP932 >"$work/change.expected"
cmp "$work/change.expected" "$work/change.out" || fail "/change printed something else"
[ "$(store_row "$drive")" = "$expected" ] || fail "store row after /change: $(store_row "$drive")"
report=$drive/rivo-report.csv
[ "$(head -c 3 "$report" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the report has no byte-order mark"
[ "$(grep -c $'\r$' "$report")" = 2 ] || fail "the report is not the header and one record"
tail -n 1 "$report" | grep -q ',12,change,0,8,8,yes,yes,1,10,8,終了しました,0'$'\r''$' ||
    fail "the record is $(tail -n 1 "$report")"
rm -f "$report"
echo "windows-e2e: /check status 0; /change status 0 with the store row changed and one record"
