# shellcheck shell=bash
# Sourced: the environment for running rivo's Windows programs under Wine.
# A prefix of the build's own (build-windows/wine), a Japanese locale so that
# Wine's ANSI code page is 932 (made with localedef into the build tree when
# the system has none), no installer dialogs, no debug chatter, and the
# SQLite ODBC driver for i386 registered with the host's unixODBC, which
# Wine's odbc32 reaches.
rivo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rivo_wbuild=${RIVO_WINDOWS_BUILD:-$rivo_root/build-windows}
export WINEPREFIX=${RIVO_WINEPREFIX:-$rivo_wbuild/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
    export LOCPATH=$rivo_wbuild/locale
fi
export ODBCSYSINI=$rivo_wbuild/odbc ODBCINSTINI=odbcinst.ini
export RIVO_TEST_ODBC_DRIVER=RivoTestSQLite3

# Wine (or wineserver) with the Japanese locale; the locale is given to the
# programs only, the calling shell keeps its own.
rivo_wine() {
    env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "${@}"
}

# The file scripts/wine-prefix.sh leaves in a prefix it has made itself. Only
# such a prefix is ever cleaned or has its Wine server ended by these
# scripts: one named through RIVO_WINEPREFIX may be somebody's own.
rivo_prefix_marker=$WINEPREFIX/.rivo-prefix
rivo_own_prefix() {
    [ -f "$rivo_prefix_marker" ]
}
# Stops the calling script, $1, when the prefix is not such a one: it would
# lay stores on its drive C and remove them again.
rivo_require_own_prefix() {
    if ! rivo_own_prefix; then
        echo "$1: $WINEPREFIX was not made by scripts/wine-prefix.sh (it has no" \
            "$(basename "$rivo_prefix_marker")); it is left untouched. Run" \
            "./scripts/build-windows.sh first, or name another prefix in RIVO_WINEPREFIX." >&2
        exit 1
    fi
}
