#!/usr/bin/env bash
# The checks of what a vendor hands out, after ./scripts/build-windows.sh
# (build-windows.sh --test runs them):
#   1. the import check refuses a Windows Vista import: GetTickCount64, once
#      missing from the list and once listed as Vista's;
#   2. the package (scripts/package-windows.sh) and its check;
#   3. signing: a throw-away self-signed certificate made with openssl here,
#      the package signed with it and checked, the signature verified;
#   4. the end-to-end run under Wine (scripts/windows-e2e.sh) on a copy of
#      rivo-demo.exe signed the same way: a signed program runs as before.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "test-windows-package: $*" >&2
    exit 1
}

# --- 1. The import check refuses what Windows XP lacks -----------------------
./scripts/check-imports.sh --list build-windows/rivo.exe >"$work/imports"
echo "KERNEL32.DLL GetTickCount64" >>"$work/imports"
if ./scripts/check-imports.sh --imports "$work/imports" 2>"$work/refused"; then
    fail "the import check let an unlisted GetTickCount64 pass"
fi
grep -q 'GetTickCount64, which is not on the list' "$work/refused" ||
    fail "the import check failed for another reason: $(cat "$work/refused")"
{ cat scripts/windows-imports.txt; echo "KERNEL32.DLL GetTickCount64 Vista"; } >"$work/list"
if RIVO_IMPORTS_LIST=$work/list ./scripts/check-imports.sh --imports "$work/imports" 2>"$work/refused"; then
    fail "the import check let GetTickCount64 (Windows Vista) pass"
fi
grep -q 'GetTickCount64, which Windows has only from Vista on' "$work/refused" ||
    fail "the import check failed for another reason: $(cat "$work/refused")"
echo "test-windows-package: the import check refuses GetTickCount64, unlisted or listed as Vista's"

# --- 2. The package ------------------------------------------------------------
zip_file=$(./scripts/package-windows.sh | sed -n 's/: [0-9]* bytes$//p')
./scripts/check-package.sh "$zip_file"

# --- 3. Signed, with a throw-away certificate ------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=rivo throw-away test signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
    -passout pass:throw-away
export RIVO_SIGN_PKCS12=$work/signer.p12 RIVO_SIGN_PASSWORD=throw-away
./scripts/package-windows.sh --out "$work/signed.zip" >/dev/null
./scripts/check-package.sh "$work/signed.zip" --signed "$work/cert.pem"
if ./scripts/check-package.sh "$work/signed.zip" 2>/dev/null; then
    fail "the check took a signed rivo.exe for the build's own bytes"
fi

# --- 4. The signed demo program, end to end under Wine ------------------------------
osslsigncode sign -pkcs12 "$RIVO_SIGN_PKCS12" -pass "$RIVO_SIGN_PASSWORD" -h sha256 \
    -in build-windows/rivo-demo.exe -out "$work/rivo-demo.exe" >/dev/null
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/rivo-demo.exe" >/dev/null ||
    fail "the signed rivo-demo.exe does not verify"
./scripts/check-imports.sh "$work/rivo-demo.exe" >/dev/null
RIVO_E2E_EXE=$work/rivo-demo.exe ./scripts/windows-e2e.sh
echo "test-windows-package: the signed rivo-demo.exe passed the end-to-end run"
