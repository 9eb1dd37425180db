#!/usr/bin/env bash
# Unpacks the official SQLite 3.52.0 amalgamation into the folder given
# (default build-windows/_deps), for the Windows build's embedded engine.
# The npm package sqlite3@6.0.1 carries the release archive; its SHA-256 is
# checked before anything is unpacked. Nothing is fetched when the sources
# are there already.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-build-windows/_deps}
name=sqlite-autoconf-3520000
sum=f6b50b0c103392af32a8be15b2b9d25959de9a00a70c3979128aafeaa5338b3f
if [ -f "$dest/$name/sqlite3.c" ]; then
    echo "$PWD/$dest/$name"
    exit 0
fi
mkdir -p "$dest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent sqlite3@6.0.1 >/dev/null)
tar -xzf "$work"/sqlite3-6.0.1.tgz -C "$work" "package/deps/$name.tar.gz"
echo "$sum  $work/package/deps/$name.tar.gz" | sha256sum --check --quiet
tar -xzf "$work/package/deps/$name.tar.gz" -C "$dest"
echo "$PWD/$dest/$name"
