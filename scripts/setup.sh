#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where they are missing.
set -euo pipefail

packages=(
    g++ cmake make
    qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite
    libqt6sql6-psql postgresql postgresql-client
    libsqlite3-dev libpq-dev
    libqt6sql6-odbc unixodbc odbc-postgresql
    xvfb xauth fonts-dejavu-core
    dbus-daemon dbus-bin at-spi2-core
    qt6-svg-dev desktop-file-utils fonts-liberation x11-utils openbox
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
