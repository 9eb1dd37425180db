#!/usr/bin/env bash
# Checks a package made by scripts/package-windows.sh:
#   - it holds rivo.exe, rivo-guide-ja.html and SHA256SUMS, nothing else;
#   - SHA256SUMS matches both files;
#   - rivo.exe is the build's program (build-windows/rivo.exe, or --exe):
#     the same bytes, or, with --signed <certificate.pem>, the same bytes
#     once its signature is removed, and a signature that osslsigncode
#     verifies with that certificate as the trusted root (a vendor's
#     certificate chains to a public root instead; a throw-away one is its
#     own root);
#   - the guide refers to nothing outside itself: no link, script, frame or
#     style sheet fetched from elsewhere, every image embedded as data, none
#     longer than Internet Explorer 8 shows.
#
#   check-package.sh <zip> [--exe <program.exe>] [--signed <certificate.pem>]
set -euo pipefail
cd "$(dirname "$0")/.."
zip_file=$1
shift
exe=build-windows/rivo.exe
cert=
while [ $# -gt 0 ]; do
    case $1 in
    --exe) exe=$2; shift 2 ;;
    --signed) cert=$2; shift 2 ;;
    *) echo "check-package.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
fail() {
    echo "check-package.sh: $zip_file: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" -d "$work/zip"
contents=$(cd "$work/zip" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
[ "$contents" = "SHA256SUMS rivo-guide-ja.html rivo.exe " ] || fail "holds $contents"
(cd "$work/zip" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(wc -l <"$work/zip/SHA256SUMS")" = 2 ] || fail "SHA256SUMS does not list both files"

if [ -z "$cert" ]; then
    cmp -s "$work/zip/rivo.exe" "$exe" || fail "rivo.exe differs from $exe"
else
    osslsigncode verify -CAfile "$cert" -in "$work/zip/rivo.exe" >"$work/verify" 2>&1 ||
        { cat "$work/verify" >&2; fail "the signature of rivo.exe does not verify"; }
    grep -q '^Signature verification: ok' "$work/verify" || fail "rivo.exe carries no verified signature"
    osslsigncode remove-signature -in "$work/zip/rivo.exe" -out "$work/unsigned.exe" >/dev/null
    cmp -s "$work/unsigned.exe" "$exe" || fail "rivo.exe without its signature differs from $exe"
fi

# Every attribute or style that could load something must hold data or a
# place in the page itself.
html=$work/zip/rivo-guide-ja.html
refs=$(grep -oiE '(src|href|action|data|poster|background)[[:space:]]*=[[:space:]]*"[^"]{0,40}|url\([^)]{0,40}|@import[^;]{0,40}|<(link|script|iframe|frame|object|embed|base)\b[^>]{0,40}' "$html" |
    grep -viE '^[a-z]+[[:space:]]*=[[:space:]]*"(data:|#)|^url\((["'"'"']?)data:' || true)
[ -z "$refs" ] || fail "the guide refers outside itself: $refs"
grep -q '<img src="data:image/png;base64,' "$html" || fail "the guide has no embedded image"
# Internet Explorer 8 (Windows XP) shows data of at most 32 KB.
long=$(grep -oE 'src="data:[^"]*' "$html" | awk 'length($0) - 5 > 32768 { print substr($0, 1, 40) }')
[ -z "$long" ] || fail "the guide holds an image of more than 32 KB of data: $long"
echo "check-package.sh: $zip_file: rivo.exe${cert:+ (signed)} matches SHA256SUMS and $exe; the guide stands alone"
