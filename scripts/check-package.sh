#!/usr/bin/env bash
# Checks a package made by scripts/package-windows.sh:
#   - it holds rivo.exe, rivo-guide-ja.html, the guide's pictures (PNG files
#     beside it) and SHA256SUMS.txt, all in one folder, nothing else;
#   - SHA256SUMS.txt has one line "hash  name" per other file, each ending in
#     CR LF, and matches them;
#   - rivo.exe names its maker (CompanyName, LegalCopyright) and is the
#     build's program (build-windows/rivo.exe, or --exe): the same bytes, or,
#     with --signed <certificate.pem>, the same bytes once its signature is
#     removed, and a signature that osslsigncode verifies with that
#     certificate as the trusted root (a vendor's certificate chains to a
#     public root instead; a throw-away one is its own root);
#   - with --dual as well: two signatures, SHA-1 first, SHA-256 nested, both
#     verified;
#   - with --tsa <authority.pem> as well: every signature time-stamped by
#     that authority, and still verified a day after the certificate has
#     expired;
#   - the guide opens on every store PC, Internet Explorer 6 included
#     (scripts/check-guide.py): HTML 4.01, pictures as files beside it,
#     nothing fetched from elsewhere; and Chromium, headless, lays it out
#     with every picture shown.
#
#   check-package.sh <zip> [--exe <program.exe>] [--signed <certificate.pem>
#                    [--dual] [--tsa <authority.pem>]]
set -euo pipefail
cd "$(dirname "$0")/.."
zip_file=$1
shift
exe=build-windows/rivo.exe
cert='' dual='' tsa=''
while [ $# -gt 0 ]; do
    case $1 in
    --exe) exe=$2; shift 2 ;;
    --signed) cert=$2; shift 2 ;;
    --dual) dual=1; shift ;;
    --tsa) tsa=$2; shift 2 ;;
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
z=$work/zip
contents=$(cd "$z" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
expected=$({ printf '%s\n' SHA256SUMS.txt rivo-guide-ja.html rivo.exe; cd docs && printf '%s\n' *-windows.png; } |
    LC_ALL=C sort | tr '\n' ' ')
[ "$contents" = "$expected" ] || fail "holds $contents, not $expected"

# The sums: CR LF on every line, the two blanks, every other file once.
sums=$z/SHA256SUMS.txt
if [ "$(grep -c $'\r$' "$sums")" != "$(wc -l <"$sums")" ] ||
    [ "$(tail -c 2 "$sums" | od -An -tx1 | tr -d ' ')" != 0d0a ]; then
    fail "SHA256SUMS.txt has a line that does not end in CR LF"
fi
bad=$(tr -d '\r' <"$sums" | grep -vE '^[0-9a-f]{64}  [A-Za-z0-9._-]+$' || true)
[ -z "$bad" ] || fail "SHA256SUMS.txt has a line that is not \"hash  name\": $bad"
listed=$(tr -d '\r' <"$sums" | cut -c67- | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "${expected/SHA256SUMS.txt /}" ] || fail "SHA256SUMS.txt lists $listed"
(cd "$z" && tr -d '\r' <SHA256SUMS.txt | sha256sum --quiet -c -) || fail "SHA256SUMS.txt does not match"

version=$(sed -n 's/^project(rivo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
python3 scripts/check-resources.py "$z/rivo.exe" rivo.exe "$version" --vendor >/dev/null ||
    fail "rivo.exe's version block does not name its maker"

if [ -z "$cert" ]; then
    cmp -s "$z/rivo.exe" "$exe" || fail "rivo.exe differs from $exe"
else
    osslsigncode verify -CAfile "$cert" ${tsa:+-TSA-CAfile "$tsa"} -in "$z/rivo.exe" >"$work/verify" 2>&1 ||
        { cat "$work/verify" >&2; fail "the signature of rivo.exe does not verify"; }
    grep -q '^Signature verification: ok' "$work/verify" || fail "rivo.exe carries no verified signature"
    digests=$(sed -n 's/^Message digest algorithm  : //p' "$work/verify" | tr '\n' ' ')
    oks=$(grep -c '^Signature verification: ok' "$work/verify")
    if [ -n "$dual" ]; then
        if [ "$digests" != "SHA1 SHA256 " ] || [ "$oks" != 2 ]; then
            fail "rivo.exe does not carry a SHA-1 signature with a SHA-256 one nested, both verified" \
                "(digests $digests, $oks verified)"
        fi
    else
        if [ "$digests" != "SHA256 " ] || [ "$oks" != 1 ]; then
            fail "rivo.exe does not carry one verified SHA-256 signature ($digests)"
        fi
    fi
    if [ -n "$tsa" ]; then
        stamped=$(grep -c '^Timestamp Server Signature verification: ok' "$work/verify" || true)
        [ "$stamped" = "$oks" ] || fail "rivo.exe has $oks signatures but $stamped verified time stamps"
        # A day after the certificate's end, as a store PC sees it years on.
        expiry=$(date -d "$(openssl x509 -in "$cert" -noout -enddate | cut -d= -f2)" +%s)
        osslsigncode verify -CAfile "$cert" -TSA-CAfile "$tsa" -time $((expiry + 86400)) \
            -in "$z/rivo.exe" >"$work/later" 2>&1 ||
            { cat "$work/later" >&2; fail "the time-stamped signature does not verify after the certificate expired"; }
    fi
    osslsigncode remove-signature -in "$z/rivo.exe" -out "$work/unsigned.exe" >/dev/null
    cmp -s "$work/unsigned.exe" "$exe" || fail "rivo.exe without its signature differs from $exe"
fi

python3 scripts/check-guide.py "$z/rivo-guide-ja.html" >/dev/null || fail "the guide is not one every store PC opens"
# And a browser of today lays it out with every picture: Chromium, headless,
# on a copy that reports how many pictures it has shown once loaded.
command -v chromium >/dev/null || fail "chromium is missing; run ./scripts/install-deps.sh --windows"
probe='<script type="text/javascript">window.onload = function () { var shown = 0, i;
  for (i = 0; i < document.images.length; i++) { if (document.images[i].naturalWidth > 0) { shown++; } }
  document.body.setAttribute("title", "shown " + shown + " of " + document.images.length
    + ", height " + document.body.offsetHeight); };</script>'
awk -v probe="$probe" '/<\/body>/ { print probe } { print }' "$z/rivo-guide-ja.html" >"$z/probe.html"
rendered=$(timeout 120 chromium --headless=new --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/chromium" --virtual-time-budget=10000 --dump-dom "file://$z/probe.html" 2>/dev/null |
    grep -o 'title="shown [^"]*"' || true)
pictures=$(grep -c '<img ' "$z/rivo-guide-ja.html")
[[ $rendered =~ ^title=\"shown\ $pictures\ of\ $pictures,\ height\ [1-9][0-9]{3,} ]] ||
    fail "Chromium did not lay the guide out with its $pictures pictures (${rendered:-no result})"
echo "check-package.sh: $zip_file: rivo.exe${cert:+ (signed${dual:+ SHA-1 + SHA-256}${tsa:+, time-stamped})}" \
    "names its maker and matches $exe; SHA256SUMS.txt (CR LF) matches;" \
    "the guide keeps to Internet Explorer 6 and Chromium shows its $pictures pictures"
