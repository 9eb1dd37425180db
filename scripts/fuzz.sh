#!/usr/bin/env bash
# Runs every libFuzzer target of a build directory for a bounded number of
# runs and fails when any of them reports a finding.
#   scripts/fuzz.sh <build-dir> <runs>
# Seed inputs are taken from fuzz/corpus/<target>/ when that folder exists;
# new inputs go to a temporary folder, so the seeds stay as committed.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 <build-dir> <runs>" >&2
    exit 2
fi
build_dir=$1
runs=$2
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

mapfile -t targets < <(find "$build_dir" -type f -name '*_fuzzer' -perm -u+x | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=("$work/$name")
    mkdir -p "$work/$name"
    if [ -d "$source_dir/fuzz/corpus/$name" ]; then
        corpus+=("$source_dir/fuzz/corpus/$name")
    fi
    echo "== $name: $runs runs"
    if ! "$target" -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$name-" -print_final_stats=1 "${corpus[@]}" \
        >"$work/$name.log" 2>&1; then
        cat "$work/$name.log"
        mkdir -p "$build_dir/fuzz-findings"
        cp "$work/$name"-* "$build_dir/fuzz-findings/" 2>/dev/null || true
        echo "!! $name reported a finding (inputs kept in $build_dir/fuzz-findings)" >&2
        status=1
    else
        grep -E 'stat::number_of_executed_units|Done' "$work/$name.log" || true
    fi
done
exit $status
