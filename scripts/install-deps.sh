#!/usr/bin/env bash
# Installs the Debian packages rivo needs to build, test and run, when any is
# missing. Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(
    cmake g++ clang make pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev sqlite3
    unixodbc unixodbc-dev libsqliteodbc
    qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev
    fonts-ipafont-gothic
    xvfb xauth x11-apps x11-utils imagemagick openbox
    clang-format strace shellcheck
)

# --windows: also what the Windows build and its runs under Wine need: the
# mingw-w64 cross compilers, Wine with its 32-bit half (Debian multiarch) and,
# for the ODBC tests under Wine, unixODBC and the SQLite ODBC driver for i386;
# npm fetches the SQLite sources; python3 draws the program's icon; pandoc,
# zip, osslsigncode and openssl make, sign and check the package for vendors;
# OpenSSL's PKCS#11 engine lets osslsigncode sign with a key in a token or
# HSM, SoftHSM2 is the token the signing tests make for themselves (opensc's
# pkcs11-tool puts the certificate in it), and headless Chromium shows that
# the package's guide lays out with every picture.
windows_packages=(
    gcc-mingw-w64-i686 g++-mingw-w64-i686
    wine wine32:i386 libodbc2:i386 libsqliteodbc:i386
    locales xdotool npm python3
    pandoc zip unzip osslsigncode openssl
    libengine-pkcs11-openssl softhsm2 opensc chromium
)
if [ "${1:-}" = --windows ]; then
    packages+=("${windows_packages[@]}")
fi

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
if [ "${1:-}" = --windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
    # Node.js from other sources brings its own npm, which conflicts with
    # Debian's package of it.
    if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
