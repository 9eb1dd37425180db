#!/usr/bin/env bash
# The package a vendor hands out, after ./scripts/build-windows.sh:
# dist/rivo-<version>-win32.zip with
#   rivo.exe            build-windows/rivo.exe, signed when a certificate is given;
#   rivo-guide-ja.html  the store staff's guide (docs/guide-ja.md) as one
#                       HTML file, images and style inside, that any browser
#                       opens offline;
#   SHA256SUMS          the SHA-256 of both (sha256sum -c SHA256SUMS).
# The version is the project's (CMakeLists.txt), as in rivo.exe's version
# resource.
#
# Signing: with RIVO_SIGN_PKCS12 naming a PKCS#12 file (certificate and
# private key for code signing) and RIVO_SIGN_PASSWORD its password,
# rivo.exe is signed with osslsigncode (SHA-256 Authenticode, no time stamp:
# no server is asked) before it is summed and zipped.
#
#   package-windows.sh [--exe <program.exe>] [--out <zip>]
# --exe packs another build of the program (the tests pack a copy), --out
# writes the zip elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build-windows/rivo.exe
version=$(sed -n 's/^project(rivo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
out=dist/rivo-$version-win32.zip
while [ $# -gt 0 ]; do
    case $1 in
    --exe) exe=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "package-windows.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -n "$version" ] || { echo "package-windows.sh: no project version in CMakeLists.txt" >&2; exit 1; }
if [ ! -f "$exe" ]; then
    echo "package-windows.sh: $exe is missing; run ./scripts/build-windows.sh first" >&2
    exit 1
fi
for tool in pandoc convert zip sha256sum; do
    command -v "$tool" >/dev/null ||
        { echo "package-windows.sh: $tool is missing; run ./scripts/install-deps.sh --windows" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if [ -z "${RIVO_SIGN_PKCS12:-}" ]; then
    cp "$exe" "$stage/rivo.exe"
else
    command -v osslsigncode >/dev/null ||
        { echo "package-windows.sh: osslsigncode is missing; run ./scripts/install-deps.sh --windows" >&2; exit 1; }
    # The password goes through a file of this run's own, not the command
    # line, which other users of the machine can read.
    umask 077
    printf '%s' "${RIVO_SIGN_PASSWORD:-}" >"$stage/password"
    osslsigncode sign -pkcs12 "$RIVO_SIGN_PKCS12" -readpass "$stage/password" -h sha256 \
        -n "軽減税率使用区分変更" -in "$exe" -out "$stage/rivo.exe" >/dev/null
    rm -f "$stage/password"
    umask 022
    echo "package-windows.sh: rivo.exe signed with $RIVO_SIGN_PKCS12 (no time stamp)"
fi

# The guide: pandoc embeds the screenshots and the style sheet as data, so
# the page needs nothing but itself. Internet Explorer 8, the newest on
# Windows XP, shows an image held as data only up to 32 KB of text: a
# screenshot above 24 KiB (32 KB once in base64) goes in with its colours
# reduced to 24, which the window's flat colours survive.
mkdir "$stage/images"
for image in docs/*.png; do
    if [ "$(stat -c %s "$image")" -gt 24576 ]; then
        convert "$image" -strip +dither -colors 24 "PNG8:$stage/images/$(basename "$image")"
    else
        cp "$image" "$stage/images/"
    fi
done
# (--quiet: pandoc has no Japanese translations of its own few words, which
# the guide does not use; scripts/check-package.sh finds anything the page
# would still fetch.)
pandoc docs/guide-ja.md --from gfm --to html5 --standalone --self-contained --quiet \
    --resource-path="$stage/images:docs" --css docs/guide.css \
    --metadata pagetitle="軽減税率使用区分変更（rivo.exe）ご利用の手引き" --metadata lang=ja \
    --output "$stage/rivo-guide-ja.html"

(cd "$stage" && sha256sum rivo.exe rivo-guide-ja.html >SHA256SUMS)
mkdir -p "$(dirname "$out")"
rm -f "$out"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$stage" && zip -q -X "$out" rivo.exe rivo-guide-ja.html SHA256SUMS)
echo "$out: $(stat -c %s "$out") bytes"
