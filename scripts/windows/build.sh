#!/usr/bin/env bash
# Cross-builds the project for Windows into build-windows/ with the cached toolchain. Its tests
# and build-time tools run under Wine through tests/isolated_wine.sh, CMake's emulator here.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_toolchain

emulator="bash;$root/tests/isolated_wine.sh;--prefix;$WINEPREFIX;--dll-folders;$(runtime_dll_folders)"
"$qt_prefix/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain_file" -DWINDOWS_PREFIXES="$sqlite_prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DWINDOWS_LICENCES="$cache/licences" \
    -DKVORRA_PACKAGING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null
cmake --build "$build" --parallel "$jobs" -- -k 0
