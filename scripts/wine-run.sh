#!/usr/bin/env bash
# Runs one Windows program of the build under Wine, in the build's prefix;
# the program's exit status is Wine's. CTest runs every Windows test through
# this script.
#
# When the output goes to a pipe (as under CTest), it is collected in files
# first: Wine's helper processes keep an inherited pipe open for seconds after
# the program has ended, and the reader would wait for them.
source "$(dirname "$0")/wine-env.sh"
if [ -t 1 ]; then
    rivo_wine wine "$@"
    exit
fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0
rivo_wine wine "$@" >"$out" 2>"$err" || status=$?
cat "$out"
cat "$err" >&2
exit "$status"
