#!/usr/bin/env bash
# scripts/wine-prefix.sh cleans only a prefix it made itself. A prefix folder
# without its marker (a full one, as somebody's own, or an empty one) is
# refused with a message and a non-zero status, every file in it left as it
# was, no Wine command run and nothing written into the build tree; a marked
# prefix loses what test runs left on drive C and keeps the rest; a missing
# one is made with the marker. Wine, its server and localedef are stand-ins
# that only note their calls: no real prefix is warmed here.
# Usage: wine_prefix_test.sh <path of scripts/wine-prefix.sh>
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "wine_prefix_test: $*" >&2
    exit 1
}

mkdir "$work/bin"
cat >"$work/bin/stand-in" <<'SH'
#!/usr/bin/env bash
echo "$(basename "$0") $*" >>"$RIVO_TEST_CALLS"
if [ "$(basename "$0")" = localedef ]; then mkdir -p "${!#}"; fi
# A new prefix gets its drive C from Wine's start-up.
if [ "$(basename "$0")" = wine ] && [ "$1" = wineboot ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows" "$WINEPREFIX/drive_c/users"
fi
SH
chmod +x "$work/bin/stand-in"
for name in wine wineserver localedef; do ln -s stand-in "$work/bin/$name"; done

# Runs the script on the prefix $1 with a build tree of the case's own;
# sets `status`, and leaves the messages in $work/err and the calls of the
# stand-ins in $work/calls.
run() {
    rm -rf "$work/build" "$work/calls" "$work/err"
    mkdir "$work/build"
    touch "$work/calls"
    status=0
    PATH="$work/bin:$PATH" RIVO_TEST_CALLS="$work/calls" RIVO_WINEPREFIX="$1" \
        RIVO_WINDOWS_BUILD="$work/build" bash "$script" >/dev/null 2>"$work/err" || status=$?
}

# Every file and folder under $1 with its contents' checksum.
inventory() {
    local f
    (cd "$1" && find . -print0 | sort -z | while IFS= read -r -d '' f; do
        if [ -f "$f" ] && [ ! -L "$f" ]; then
            echo "$f $(sha1sum <"$f" | cut -c1-40)"
        else
            echo "$f $(stat -c %F "$f")"
        fi
    done)
}

# A prefix as Wine leaves it, with what a store and test runs put on drive C.
lay_prefix() {
    local p=$1 me
    me=$(id -un)
    mkdir -p "$p/drive_c/windows/system32" "$p/drive_c/users/$me" "$p/drive_c/users/Public" \
        "$p/drive_c/users/tanaka" "$p/drive_c/Program Files" "$p/drive_c/TRVAH" \
        "$p/drive_c/TAWIN" "$p/drive_c/MSSQL/POS01" "$p/dosdevices"
    printf 'WINE REGISTRY Version 2\n' >"$p/system.reg"
    printf '[fonts]\r\n' >"$p/drive_c/windows/win.ini"
    printf '[boot]\r\n' >"$p/drive_c/windows/system.ini"
    printf '[TRVA]\r\nMSJsho=SV01\r\n' >"$p/drive_c/windows/TRVA.ini"
    printf '[TRVA]\r\nMSJsho=SV01\r\n' >"$p/drive_c/TAWIN/TRVA.ini"
    printf 'SQLite format 3\0' >"$p/drive_c/MSSQL/POS01/MSTORI.db"
    printf 'x' >"$p/drive_c/users/tanaka/note.txt"
    printf 'MZ' >"$p/drive_c/windows/system32/kernel32.dll"
    ln -s ../drive_c "$p/dosdevices/c:"
}

# --- A prefix without the marker: refused, untouched ------------------------
mkdir "$work/empty"
lay_prefix "$work/full"
for prefix in "$work/full" "$work/empty"; do
    before=$(inventory "$prefix")
    run "$prefix"
    [ "$status" != 0 ] || fail "$prefix: the script ended with status 0 on a prefix it did not make"
    grep -q "was not made by this script" "$work/err" ||
        fail "$prefix: no refusal message, but: $(cat "$work/err")"
    grep -qF "$prefix" "$work/err" || fail "$prefix: the message does not name the prefix"
    [ "$(inventory "$prefix")" = "$before" ] || {
        diff <(echo "$before") <(inventory "$prefix") >&2 || true
        fail "$prefix: the prefix changed"
    }
    [ ! -s "$work/calls" ] || fail "$prefix: commands ran: $(cat "$work/calls")"
    [ -z "$(ls -A "$work/build")" ] || fail "$prefix: the build tree got $(ls -A "$work/build")"
done

# --- A prefix the script made: cleaned of what test runs left --------------
lay_prefix "$work/ours"
echo "made earlier" >"$work/ours/.rivo-prefix"
run "$work/ours"
[ "$status" = 0 ] || fail "marked prefix: status $status: $(cat "$work/err")"
grep -q "^wine wineboot -i" "$work/calls" || fail "marked prefix: not warmed: $(cat "$work/calls")"
for gone in drive_c/TRVAH drive_c/TAWIN drive_c/MSSQL drive_c/users/tanaka drive_c/windows/TRVA.ini; do
    [ ! -e "$work/ours/$gone" ] || fail "marked prefix: $gone is still there"
done
for kept in .rivo-prefix system.reg drive_c/windows/win.ini drive_c/windows/system.ini \
    drive_c/windows/system32/kernel32.dll "drive_c/users/$(id -un)" drive_c/users/Public \
    "drive_c/Program Files" dosdevices/c:; do
    [ -e "$work/ours/$kept" ] || fail "marked prefix: $kept is gone"
done

# --- No prefix yet: made, with the marker -----------------------------------
run "$work/new/wine"
[ "$status" = 0 ] || fail "new prefix: status $status: $(cat "$work/err")"
[ -f "$work/new/wine/.rivo-prefix" ] || fail "new prefix: no marker"
grep -q "^wine wineboot -i" "$work/calls" || fail "new prefix: not warmed: $(cat "$work/calls")"

echo "wine_prefix_test: refuses unmarked prefixes untouched; cleans a marked one; marks a new one"
