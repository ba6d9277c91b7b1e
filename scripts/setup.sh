#!/usr/bin/env bash
# Installs the Debian packages that a task needs, where they are missing.
#
#   setup.sh [program|test|bench|fuzz|package|windows ...]
#
#   program  building and running the program (the default)
#   test     the test suite: the program, the PostgreSQL server and drivers, X and D-Bus for the
#            tests on a real display, the format check, jq and the sqlite3 shell for the journal
#            recipes in docs/administrators.md, LibreOffice Calc without its window system (about
#            200 MB) to open the journal's CSV export, and what the benchmark and package tests use
#   bench    the benchmarks (the PostgreSQL client library's headers)
#   fuzz     the libFuzzer build: clang with the sanitizer runtime that matches its version
#   package  the Debian package (Qt Svg for the icons, the desktop entry checker)
#   windows  the Windows build: mingw-w64, Wine, NSIS, what builds Qt and SQLite from Debian's
#            sources with the host's Qt tools, and the PostgreSQL server and ODBC driver that the
#            Windows programs reach through Wine
set -euo pipefail

program=(g++ cmake make qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libsqlite3-dev
    fonts-liberation fonts-liberation2)
bench=(libpq-dev postgresql postgresql-client libqt6sql6-psql)
package=(qt6-svg-dev desktop-file-utils dpkg-dev file lintian xvfb xauth x11-utils dbus-daemon
    dbus-bin xdotool)
windows=("${program[@]}" qt6-base-dev-tools qt6-svg-dev g++-mingw-w64-x86-64-posix
    gcc-mingw-w64-x86-64-posix wine64 nsis icoutils dpkg-dev ninja-build tcl perl xz-utils xvfb xauth
    dbus-daemon dbus-bin xdotool x11-apps netpbm sqlite3 postgresql unixodbc odbc-postgresql)
test=("${program[@]}" "${bench[@]}" "${package[@]}"
    libqt6sql6-odbc unixodbc odbc-postgresql fonts-dejavu-core at-spi2-core openbox clang-format git
    jq sqlite3 libreoffice-calc-nogui)

wanted=()
for profile in "${@:-program}"; do
    case "$profile" in
    program) wanted+=("${program[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${program[@]}" "${bench[@]}") ;;
    package) wanted+=("${program[@]}" "${package[@]}") ;;
    fuzz) wanted+=("${program[@]}" clang) ;;
    windows) wanted+=("${windows[@]}") ;;
    *) echo "usage: $0 [program|test|bench|fuzz|package|windows ...]" >&2; exit 2 ;;
    esac
done

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

install_missing "${wanted[@]}"

# The sanitizer runtime comes in a package named after clang's major version.
if [[ " ${*:-} " == *" fuzz "* ]]; then
    major="$(clang -dumpversion | cut -d. -f1)"
    install_missing "libclang-rt-$major-dev"
fi
