#!/usr/bin/env bash
# Prepares what the Windows programs need under Wine, once per build tree:
# the Japanese locale when the system has none, the SQLite ODBC driver's
# registration, and a warmed prefix with its server left running, so that
# each test program starts in a fraction of a second.
#
# The prefix is made here, with a marker file in it, when it does not exist
# yet. A prefix that exists without the marker was not made here: it is left
# exactly as it is, and the script stops before anything else.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
if [ -e "$WINEPREFIX" ] && ! rivo_own_prefix; then
    echo "wine-prefix.sh: $WINEPREFIX exists but was not made by this script" \
        "(it has no $(basename "$rivo_prefix_marker")); it is left untouched." \
        "Remove it, or name a folder that does not exist yet in RIVO_WINEPREFIX." >&2
    exit 1
fi
if [ ! -e "$WINEPREFIX" ]; then
    mkdir -p "$WINEPREFIX"
    echo "Made by scripts/wine-prefix.sh for rivo's Windows tests; it may clean this prefix." \
        >"$rivo_prefix_marker"
fi
if [ -n "${LOCPATH:-}" ] && [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
    mkdir -p "$LOCPATH"
    localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null || [ -d "$LOCPATH/ja_JP.UTF-8" ]
fi
driver=/usr/lib/i386-linux-gnu/odbc/libsqlite3odbc.so
mkdir -p "$ODBCSYSINI"
printf '[%s]\nDescription=SQLite 3 ODBC driver for the tests under Wine\nDriver=%s\n' \
    "$RIVO_TEST_ODBC_DRIVER" "$driver" >"$ODBCSYSINI/odbcinst.ini"
rivo_wine wine wineboot -i >/dev/null 2>&1
rivo_wine wineserver -p 2>/dev/null || true  # already running: fine
# Drive C as a fresh prefix has it: what earlier test runs may have left at
# its root goes.
find "$WINEPREFIX/drive_c" -mindepth 1 -maxdepth 1 \
    ! -name 'Program Files*' ! -name ProgramData ! -name users ! -name windows \
    -exec rm -rf {} +
find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public ! -name "$(id -un)" \
    -exec rm -rf {} +
find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname '*.ini' ! -iname win.ini ! -iname system.ini \
    -delete
