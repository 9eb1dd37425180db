#!/usr/bin/env bash
# The package a vendor hands out, after ./scripts/build-windows.sh:
# dist/rivo-<version>-win32.zip with, all in one folder,
#   rivo.exe            build-windows/rivo.exe, signed when a key is given;
#   rivo-guide-ja.html  the store staff's guide (docs/guide-ja.md) in HTML
#                       4.01 with its style inside, which every store PC's
#                       browser lays out, Internet Explorer 6 on Windows XP
#                       included (scripts/check-guide.py);
#   *.png               the guide's pictures, files beside it;
#   SHA256SUMS.txt      the SHA-256 of every other file, one "hash  name"
#                       line each with CR LF, as Notepad of any Windows shows
#                       it and as `certutil -hashfile <name> SHA256` prints
#                       the hash.
# The version is the project's (CMakeLists.txt), as in rivo.exe's version
# resource. rivo.exe must name its maker: a build without RIVO_COMPANY_NAME
# and RIVO_LEGAL_COPYRIGHT is refused, and so is the throw-away maker of a
# test build (build-windows.sh --test) unless --test-build is given.
#
# Signing (osslsigncode, Authenticode), before the program is summed and
# zipped, with the key in one of two places:
#   RIVO_SIGN_PKCS12         a PKCS#12 file holding certificate and key;
#   RIVO_SIGN_PKCS11_MODULE  the PKCS#11 module of a token or HSM, with
#   RIVO_SIGN_PKCS11_KEY     the key's PKCS#11 URI (pkcs11:token=...;object=...)
#   RIVO_SIGN_PKCS11_CERT    and the certificate's PKCS#11 URI, or a PEM file
#                            of the certificate (and its chain);
#   RIVO_SIGN_PASSWORD       the PKCS#12 file's password or the token's PIN;
#   RIVO_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp authority: the signature
#                            then stays valid after the certificate expires;
#   RIVO_SIGN_DUAL           when not empty, a SHA-1 signature that Windows XP
#                            checks, with the SHA-256 one nested in it for
#                            Windows 7 and later (each time-stamped).
# Without a key the program goes in unsigned.
#
#   package-windows.sh [--exe <program.exe>] [--out <zip>] [--test-build]
# --exe packs another build of the program (the tests pack a copy), --out
# writes the zip elsewhere, --test-build accepts a test build's maker.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build-windows/rivo.exe
version=$(sed -n 's/^project(rivo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
out=dist/rivo-$version-win32.zip
test_build=
while [ $# -gt 0 ]; do
    case $1 in
    --exe) exe=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --test-build) test_build=1; shift ;;
    *) echo "package-windows.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -n "$version" ] || { echo "package-windows.sh: no project version in CMakeLists.txt" >&2; exit 1; }
if [ ! -f "$exe" ]; then
    echo "package-windows.sh: $exe is missing; run ./scripts/build-windows.sh first" >&2
    exit 1
fi
fail() {
    echo "package-windows.sh: $*" >&2
    exit 1
}
for tool in pandoc zip sha256sum python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run ./scripts/install-deps.sh --windows"
done

# The maker, as Explorer shows it in Properties → 詳細.
names=$(python3 scripts/check-resources.py "$exe" rivo.exe "$version" --vendor 2>&1) ||
    fail "$exe is not a vendor's build of rivo.exe (its version block must name the maker); build it with the vendor's names:
  RIVO_COMPANY_NAME='...' RIVO_LEGAL_COPYRIGHT='Copyright (C) ...' ./scripts/build-windows.sh
$(head -n 5 <<<"$names")"
company=$(sed -n 's/^CompanyName: //p' <<<"$names")
if [[ $company == *試験ビルド* ]] && [ -z "$test_build" ]; then
    fail "$exe is a test build (CompanyName $company); build it with the vendor's RIVO_COMPANY_NAME and RIVO_LEGAL_COPYRIGHT"
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/zip"
key=()
if [ -n "${RIVO_SIGN_PKCS11_MODULE:-}" ]; then
    [ -z "${RIVO_SIGN_PKCS12:-}" ] || fail "give either RIVO_SIGN_PKCS12 or RIVO_SIGN_PKCS11_MODULE, not both"
    if [ -z "${RIVO_SIGN_PKCS11_KEY:-}" ] || [ -z "${RIVO_SIGN_PKCS11_CERT:-}" ]; then
        fail "RIVO_SIGN_PKCS11_MODULE needs RIVO_SIGN_PKCS11_KEY (the key's pkcs11: URI)" \
            "and RIVO_SIGN_PKCS11_CERT (the certificate's pkcs11: URI or PEM file)"
    fi
    # OpenSSL's pkcs11 engine (libp11) opens the module; the PIN, when
    # given, goes as the password.
    key=(-pkcs11module "$RIVO_SIGN_PKCS11_MODULE" -key "$RIVO_SIGN_PKCS11_KEY")
    case $RIVO_SIGN_PKCS11_CERT in
    pkcs11:*) key+=(-pkcs11cert "$RIVO_SIGN_PKCS11_CERT") ;;
    *) key+=(-certs "$RIVO_SIGN_PKCS11_CERT") ;;
    esac
    signer="the key $RIVO_SIGN_PKCS11_KEY"
elif [ -n "${RIVO_SIGN_PKCS12:-}" ]; then
    key=(-pkcs12 "$RIVO_SIGN_PKCS12")
    signer=$RIVO_SIGN_PKCS12
fi
if [ ${#key[@]} = 0 ]; then
    [ -z "${RIVO_SIGN_TIMESTAMP_URL:-}${RIVO_SIGN_DUAL:-}" ] ||
        fail "RIVO_SIGN_TIMESTAMP_URL and RIVO_SIGN_DUAL need a key: RIVO_SIGN_PKCS12 or RIVO_SIGN_PKCS11_MODULE"
    cp "$exe" "$stage/zip/rivo.exe"
else
    command -v osslsigncode >/dev/null || fail "osslsigncode is missing; run ./scripts/install-deps.sh --windows"
    # The password or PIN goes through a file of this run's own, not the
    # command line, which other users of the machine can read.
    if [ -n "${RIVO_SIGN_PASSWORD:-}" ] || [ -n "${RIVO_SIGN_PKCS12:-}" ]; then
        (umask 077 && printf '%s' "${RIVO_SIGN_PASSWORD:-}" >"$stage/password")
        key+=(-readpass "$stage/password")
    fi
    stamp=()
    [ -z "${RIVO_SIGN_TIMESTAMP_URL:-}" ] || stamp=(-ts "$RIVO_SIGN_TIMESTAMP_URL")
    sign() {
        osslsigncode sign "${key[@]}" "${stamp[@]}" -n "軽減税率使用区分変更" "$@" >"$stage/sign.log" 2>&1 ||
            { cat "$stage/sign.log" >&2; fail "osslsigncode could not sign $exe"; }
    }
    if [ -n "${RIVO_SIGN_DUAL:-}" ]; then
        # Windows XP reads the first signature only, and only SHA-1; Windows
        # 7 and later also check the SHA-256 one nested inside it.
        sign -h sha1 -in "$exe" -out "$stage/sha1.exe"
        sign -nest -h sha256 -in "$stage/sha1.exe" -out "$stage/zip/rivo.exe"
        digests="SHA-1 and SHA-256"
    else
        sign -h sha256 -in "$exe" -out "$stage/zip/rivo.exe"
        digests=SHA-256
    fi
    rm -f "$stage/password" "$stage/sha1.exe"
    echo "package-windows.sh: rivo.exe signed ($digests) with $signer," \
        "${RIVO_SIGN_TIMESTAMP_URL:+time-stamped by $RIVO_SIGN_TIMESTAMP_URL}${RIVO_SIGN_TIMESTAMP_URL:-no time stamp}"
fi

# The guide: HTML 4.01 with the style inside, the pictures as PNG files
# beside it, so that Internet Explorer 6, which shows no picture held in the
# page as data, shows them too.
cp docs/*-windows.png "$stage/zip/"
{ echo '<style type="text/css">'; cat docs/guide.css; echo '</style>'; } >"$stage/style.html"
pandoc docs/guide-ja.md --from gfm --to html4 --standalone --template docs/guide-template.html \
    --include-in-header "$stage/style.html" \
    --metadata pagetitle="軽減税率使用区分変更（rivo.exe）ご利用の手引き" \
    --output "$stage/zip/rivo-guide-ja.html"
python3 scripts/check-guide.py "$stage/zip/rivo-guide-ja.html" >/dev/null

# Sums with CR LF, in the order a listing shows the files.
(cd "$stage/zip" && export LC_ALL=C && sha256sum -- * | sed 's/$/\r/' >"$stage/sums")
mv "$stage/sums" "$stage/zip/SHA256SUMS.txt"
mkdir -p "$(dirname "$out")"
rm -f "$out"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$stage/zip" && zip -q -X "$out" -- *)
echo "$out: $(stat -c %s "$out") bytes"
