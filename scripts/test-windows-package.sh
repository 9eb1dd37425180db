#!/usr/bin/env bash
# The checks of what a vendor hands out, after ./scripts/build-windows.sh
# (build-windows.sh --test runs them), all offline:
#   1. the import check refuses a Windows Vista import: GetTickCount64, once
#      missing from the list and once listed as Vista's;
#   2. the guide check (scripts/check-guide.py) refuses what Internet
#      Explorer 6 cannot lay out;
#   3. the package (scripts/package-windows.sh) and its check, which refuses
#      a package broken after the fact (sums, program, pictures); a test
#      build's throw-away maker is refused without --test-build;
#   4. signing, with a throw-away self-signed certificate made with openssl
#      here, each package checked (scripts/check-package.sh: the signature
#      verified, the program without it equal to the build):
#        a. from a PKCS#12 file, no time stamp: the signature no longer
#           verifies once the certificate has expired;
#        b. from a PKCS#12 file, time-stamped by a time-stamp authority of
#           this run's own (openssl ts behind a loopback HTTP server,
#           tests/scripts/tsa_server.py): it still verifies after expiry;
#        c. from a key and certificate in a SoftHSM2 token made here,
#           through PKCS#11, dual (SHA-1, SHA-256 nested), time-stamped;
#   5. the end-to-end run under Wine (scripts/windows-e2e.sh) on a copy of
#      rivo-demo.exe signed the same way: a signed program runs as before,
#      once under Wine's default Windows version and once with Wine set to
#      Windows XP.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
tsa_pid=
trap 'if [ -n "$tsa_pid" ]; then kill "$tsa_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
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

# --- 2. The guide check refuses what Internet Explorer 6 lacks ----------------
python3 scripts/check-guide.py --self-test

# --- 3. The package ------------------------------------------------------------
if ./scripts/package-windows.sh --out "$work/refused.zip" 2>"$work/refused"; then
    fail "the package script took a test build's throw-away maker for a vendor's"
fi
grep -q 'is a test build' "$work/refused" || fail "the package script failed for another reason: $(cat "$work/refused")"
# A program whose version block lacks CompanyName (its key renamed in a copy,
# as a build without RIVO_COMPANY_NAME would lack it) is refused too.
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); k = "CompanyName".encode("utf-16-le")
assert d.count(k) == 1; open(sys.argv[2], "wb").write(d.replace(k, "CompanyNamX".encode("utf-16-le")))' \
    build-windows/rivo.exe "$work/nameless.exe"
if ./scripts/package-windows.sh --test-build --exe "$work/nameless.exe" --out "$work/refused.zip" 2>"$work/refused"; then
    fail "the package script took a rivo.exe without CompanyName"
fi
grep -q 'no CompanyName' "$work/refused" || fail "the package script failed for another reason: $(cat "$work/refused")"
zip_file=$(./scripts/package-windows.sh --test-build | sed -n 's/: [0-9]* bytes$//p')
./scripts/check-package.sh "$zip_file"
# The check refuses a package broken after the fact: each case changes the
# unpacked files (then sums them again, unless the case is about the sums),
# and names what the check must report.
broken() {
    local name=$1 resum=$2 change=$3 expected=$4
    rm -rf "$work/broken" "$work/broken.zip"
    unzip -q "$zip_file" -d "$work/broken"
    (cd "$work/broken" && eval "$change")
    if [ "$resum" = resum ]; then
        (cd "$work/broken" && rm SHA256SUMS.txt && sha256sum -- * | sed 's/$/\r/' >"$work/sums" &&
            mv "$work/sums" SHA256SUMS.txt)
    fi
    (cd "$work/broken" && zip -q -X "$work/broken.zip" -- *)
    if ./scripts/check-package.sh "$work/broken.zip" >/dev/null 2>"$work/refused"; then
        fail "the package check passed $name"
    fi
    grep -q "$expected" "$work/refused" || fail "the package check refused $name for another reason: $(cat "$work/refused")"
}
broken "sums with LF line ends" keep "tr -d '\r' <SHA256SUMS.txt >s && mv s SHA256SUMS.txt" "does not end in CR LF"
broken "sums with a tab" keep "sed -i 's/  /\t/' SHA256SUMS.txt" "is not \"hash  name\""
broken "a program changed after summing" keep "printf x >>rivo.exe" "SHA256SUMS.txt does not match"
broken "a picture missing" resum "rm window-windows.png" "holds"
broken "a picture held as data" resum \
    "sed -i 's|src=\"window-windows.png\"|src=\"data:image/png;base64,AAAA\"|' rivo-guide-ja.html" \
    "not one every store PC opens"
broken "a picture that does not decode" resum "head -c 100 window-windows.png >w && mv w window-windows.png" \
    "Chromium did not lay the guide out"
echo "test-windows-package: the package check refuses broken sums, a changed program, missing, embedded and broken pictures"

# --- 4. Signed, with a throw-away certificate ------------------------------------
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=rivo throw-away test signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
    -passout pass:throw-away

# a. PKCS#12, no time stamp: good until the certificate expires, not after.
RIVO_SIGN_PKCS12=$work/signer.p12 RIVO_SIGN_PASSWORD=throw-away \
    ./scripts/package-windows.sh --test-build --out "$work/signed.zip" >/dev/null
./scripts/check-package.sh "$work/signed.zip" --signed "$work/cert.pem"
if ./scripts/check-package.sh "$work/signed.zip" 2>/dev/null; then
    fail "the check took a signed rivo.exe for the build's own bytes"
fi
unzip -q -o "$work/signed.zip" rivo.exe -d "$work/untimed"
if osslsigncode verify -CAfile "$work/cert.pem" -time $(($(date +%s) + 3 * 86400)) \
    -in "$work/untimed/rivo.exe" >/dev/null 2>&1; then
    fail "a signature without a time stamp verified after its certificate expired"
fi

# b. The time-stamp authority: its own certificate (time stamping only), and
# openssl ts answering on a loopback port.
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=rivo throw-away time-stamp authority" \
    -addext "extendedKeyUsage=critical,timeStamping" -keyout "$work/tsa-key.pem" -out "$work/tsa.pem" 2>/dev/null
printf '%s\n' '[ tsa ]' 'default_tsa = authority' '[ authority ]' "serial = $work/tsa-serial" \
    'signer_digest = sha256' 'default_policy = 1.3.6.1.4.1.99999.1' 'digests = sha1, sha256' \
    'ess_cert_id_alg = sha256' 'accuracy = secs:1' >"$work/tsa.cnf"
echo 01 >"$work/tsa-serial"
python3 tests/scripts/tsa_server.py "$work/tsa.cnf" "$work/tsa-key.pem" "$work/tsa.pem" "$work/tsa-port" &
tsa_pid=$!
for _ in $(seq 100); do [ -s "$work/tsa-port" ] && break; sleep 0.1; done
[ -s "$work/tsa-port" ] || fail "the time-stamp authority did not start"
RIVO_SIGN_TIMESTAMP_URL=http://127.0.0.1:$(cat "$work/tsa-port")/
export RIVO_SIGN_TIMESTAMP_URL
RIVO_SIGN_PKCS12=$work/signer.p12 RIVO_SIGN_PASSWORD=throw-away \
    ./scripts/package-windows.sh --test-build --out "$work/stamped.zip" >/dev/null
./scripts/check-package.sh "$work/stamped.zip" --signed "$work/cert.pem" --tsa "$work/tsa.pem"

# c. A token: SoftHSM2 with a token of this run's own, the key and the
# certificate in it, named by PKCS#11 URI; dual and time-stamped.
mkdir -p "$work/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' "$work/tokens" \
    >"$work/softhsm2.conf"
export SOFTHSM2_CONF=$work/softhsm2.conf
module=/usr/lib/softhsm/libsofthsm2.so
softhsm2-util --init-token --free --label rivo-test --pin 4321 --so-pin 87654321 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$work/key.pem" -out "$work/key8.pem"
softhsm2-util --import "$work/key8.pem" --token rivo-test --label signer --id 01 --pin 4321 >/dev/null
rm -f "$work/key8.pem"
openssl x509 -in "$work/cert.pem" -outform DER -out "$work/cert.der"
pkcs11-tool --module "$module" --token-label rivo-test --login --pin 4321 \
    --write-object "$work/cert.der" --type cert --id 01 --label signer >/dev/null
RIVO_SIGN_PKCS11_MODULE=$module RIVO_SIGN_PKCS11_KEY='pkcs11:token=rivo-test;object=signer;type=private' \
    RIVO_SIGN_PKCS11_CERT='pkcs11:token=rivo-test;object=signer;type=cert' RIVO_SIGN_PASSWORD=4321 \
    RIVO_SIGN_DUAL=1 ./scripts/package-windows.sh --test-build --out "$work/token.zip" >/dev/null
./scripts/check-package.sh "$work/token.zip" --signed "$work/cert.pem" --dual --tsa "$work/tsa.pem"
echo "test-windows-package: signed from a PKCS#12 file and from a SoftHSM2 token, time-stamped, dual"

# --- 5. The signed demo program, end to end under Wine ------------------------------
osslsigncode sign -pkcs12 "$work/signer.p12" -pass throw-away -h sha256 \
    -in build-windows/rivo-demo.exe -out "$work/rivo-demo.exe" >/dev/null
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/rivo-demo.exe" >/dev/null ||
    fail "the signed rivo-demo.exe does not verify"
./scripts/check-imports.sh "$work/rivo-demo.exe" >/dev/null
RIVO_E2E_EXE=$work/rivo-demo.exe ./scripts/windows-e2e.sh
echo "test-windows-package: the signed rivo-demo.exe passed the end-to-end run"
RIVO_E2E_EXE=$work/rivo-demo.exe ./scripts/windows-e2e.sh --winxp
echo "test-windows-package: the signed rivo-demo.exe passed the end-to-end run with Wine set to Windows XP"
