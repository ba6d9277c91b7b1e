#!/usr/bin/env bash
# Builds, packs and tests the program for Windows, cross-compiled here with mingw-w64 and run under
# Wine. What is slow (Qt and SQLite for Windows, built from Debian's own sources) is cached
# outside the repository, so a second run takes minutes.
#
#   windows.sh [toolchain] [build] [test] [package]     (no argument: all four, in that order)
#
#   toolchain  SQLite and Qt for Windows, into the cache (skipped when the cache is current)
#   build      the project, into build-windows/
#   test       the test suite under Wine, on Xvfb
#   package    the NSIS installer and the zip, and the installer's own test under Wine
#
# The cache is $TIVRAK_WINDOWS_CACHE, or tivrak-windows under the user's cache folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows/common.sh"

steps=("${@:-toolchain build test package}")
steps=(${steps[*]})
for step in "${steps[@]}"; do
    case "$step" in
    toolchain | build | test | package) ;;
    *) echo "usage: $0 [toolchain] [build] [test] [package]" >&2; exit 2 ;;
    esac
done

"$root/scripts/setup.sh" windows
for step in "${steps[@]}"; do
    "$root/scripts/windows/$step.sh"
done
