#!/usr/bin/env bash
# Builds, packs and tests the program for Windows, cross-compiled here with mingw-w64 and run under
# Wine. What is slow (Qt and SQLite for Windows, built from Debian's own sources, and a Wine
# prefix) is cached outside the repository, so a second run takes minutes.
#
#   windows.sh [--if-toolchain-cached] [toolchain] [build] [test] [package]
#
#   toolchain  SQLite and Qt for Windows, the licence texts and a Wine prefix, into the cache
#              (skipped when the cache is current)
#   build      the project, into build-windows/
#   test       the test suite under Wine
#   package    the NSIS installer and the zip, and the installer's own test under Wine on Xvfb
#   (no step)  all four, in that order
#
#   --if-toolchain-cached  skip everything, saying so, when the toolchain has not been built
#
# The cache is $TIVRAK_WINDOWS_CACHE, or tivrak-windows under the user's cache folder.
set -euo pipefail
source "$(dirname "$0")/windows/common.sh"

only_if_cached=0
if [ "${1:-}" = --if-toolchain-cached ]; then
    only_if_cached=1
    shift
fi
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(toolchain build test package)
for step in "${steps[@]}"; do
    case "$step" in
    toolchain | build | test | package) ;;
    *) echo "usage: $0 [--if-toolchain-cached] [toolchain] [build] [test] [package]" >&2; exit 2 ;;
    esac
done

if [ "$only_if_cached" = 1 ] && ! toolchain_cached; then
    echo "Skipped the Windows build and its tests under Wine: no Windows toolchain in $cache." \
        "Build it once with 'bash scripts/windows.sh' (about 45 minutes on two cores)."
    exit 0
fi

"$root/scripts/setup.sh" windows
for step in "${steps[@]}"; do
    bash "$root/scripts/windows/$step.sh"
done
