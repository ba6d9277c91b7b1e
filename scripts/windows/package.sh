#!/usr/bin/env bash
# Makes the Windows installer and zip (into build-windows/), then installs the installer under
# Wine on Xvfb and checks what it installed, taking pictures of the dialog and its boxes on the way
# (build-windows/windows-pictures/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_toolchain
(cd "$build" && cpack > /dev/null)
installer="$(ls "$build"/TivrakTransferGridCol-*-windows-x64.exe)"
echo "Installer: $installer"
echo "Zip:       ${installer%.exe}.zip"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
KVORRA_WINDOWS_PICTURES="$build/windows-pictures" \
    bash "$root/tests/isolated_wine.sh" --prefix "$WINEPREFIX" --display 1280x1024 --host -- \
    bash "$root/tests/windows/test_installer.sh" "$installer" "$version"
echo "Pictures:  $build/windows-pictures"
