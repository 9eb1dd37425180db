#!/usr/bin/env bash
# Checks that a Windows program loads on Windows XP SP3: every function in
# its import table must be in scripts/windows-imports.txt, which gives for
# each the oldest Windows that Microsoft documents it for, and none may be
# newer than Windows XP SP3. A missing function stops the program from
# loading at all (a message naming the entry point, before any window), so
# one import too new is as bad as a crash at start-up.
#
#   check-imports.sh <program.exe>...        the programs' import tables
#   check-imports.sh --imports <file>        a list of "DLL function" lines
#                                            (as --list prints them)
#   check-imports.sh --list <program.exe>    prints a program's imports
# Environment: RIVO_IMPORTS_LIST names another reference list.
set -euo pipefail
cd "$(dirname "$0")/.."
reference=${RIVO_IMPORTS_LIST:-scripts/windows-imports.txt}

# "DLL function" a line, DLL names in capitals, from objdump's import table.
imports_of() {
    i686-w64-mingw32-objdump -p "$1" | awk '
        /^\tDLL Name: / { dll = toupper($3); next }
        dll != "" && /^\t[0-9a-f]+\t/ { print dll, $NF; next }
        /^$/ { next }' | sort -u
}

# Fails, naming each function, when one is not on the reference list or is
# newer than Windows XP SP3.
check() {
    local name=$1 list=$2
    awk -v name="$name" '
        BEGIN {
            n = split("NT4 2000 XP XP-SP2 XP-SP3 Vista 7 8 8.1 10 11", order, " ")
            for (i = 1; i <= n; i++) rank[order[i]] = i
            limit = rank["XP-SP3"]
        }
        FNR == NR {
            if ($0 ~ /^#/ || NF == 0) next
            if (!($3 in rank)) { printf "%s: unknown Windows version %s for %s!%s\n", FILENAME, $3, $1, $2; bad = 1; next }
            oldest[toupper($1) "!" $2] = $3
            next
        }
        NF == 2 {
            key = toupper($1) "!" $2
            if (!(key in oldest)) { printf "%s imports %s, which is not on the list\n", name, key; bad = 1 }
            else if (rank[oldest[key]] > limit) { printf "%s imports %s, which Windows has only from %s on\n", name, key, oldest[key]; bad = 1 }
            count++
        }
        END {
            if (count == 0) { printf "%s: no imports read\n", name; bad = 1 }
            exit bad
        }' "$reference" "$list" >&2 || return 1
}

if [ "${1:-}" = --list ]; then
    imports_of "$2"
    exit 0
fi
status=0
if [ "${1:-}" = --imports ]; then
    check "$2" "$2" || status=1
else
    list=$(mktemp)
    trap 'rm -f "$list"' EXIT
    for exe in "$@"; do
        imports_of "$exe" >"$list"
        if check "$exe" "$list"; then
            echo "$exe: $(wc -l <"$list") imports, none newer than Windows XP SP3"
        else
            status=1
        fi
    done
fi
exit "$status"
