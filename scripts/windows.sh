#!/usr/bin/env bash
# Builds, packs and tests the program for Windows, cross-compiled here with mingw-w64 and run under
# Wine. What is slow (Qt and SQLite for Windows, built from Debian's own sources, and a Wine
# prefix) is cached outside the repository, so a second run takes minutes.
#
#   windows.sh [--if-toolchain-cached] [--toolchain-archive FILE] [toolchain] [build] [test]
#              [package]
#   windows.sh --write-toolchain-archive FILE
#
#   toolchain  SQLite and Qt for Windows, the licence texts and a Wine prefix, into the cache
#              (skipped when the cache is current)
#   build      the project, into build-windows/
#   test       the test suite under Wine
#   package    the NSIS installer and the zip, and the installer's own test under Wine on Xvfb
#   (no step)  all four, in that order
#
#   --toolchain-archive FILE       when the cache is not current, SQLite, Qt and the licence texts
#                                  come from FILE instead of being built, and FILE is refused when
#                                  it was made for another recipe; the toolchain step runs first
#   --if-toolchain-cached          skip everything, saying why, when the toolchain is neither
#                                  cached nor in a current archive
#   --write-toolchain-archive FILE the cached toolchain into FILE, for --toolchain-archive
#
# The cache is $TIVRAK_WINDOWS_CACHE, or tivrak-windows under the user's cache folder.
set -euo pipefail
source "$(dirname "$0")/windows/common.sh"

usage() {
    echo "usage: $0 [--if-toolchain-cached] [--toolchain-archive FILE]" \
        "[toolchain] [build] [test] [package]" >&2
    echo "       $0 --write-toolchain-archive FILE" >&2
    exit 2
}

only_if_cached=0
archive=""
while [ $# -gt 0 ]; do
    case "$1" in
    --if-toolchain-cached) only_if_cached=1; shift ;;
    --toolchain-archive) [ $# -ge 2 ] || usage; archive="$2"; shift 2 ;;
    --write-toolchain-archive)
        [ $# -eq 2 ] || usage
        exec bash "$root/scripts/windows/archive.sh" write "$2"
        ;;
    *) break ;;
    esac
done
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(toolchain build test package)
for step in "${steps[@]}"; do
    case "$step" in
    toolchain | build | test | package) ;;
    *) usage ;;
    esac
done
# The Wine prefix is not in an archive: the toolchain step makes it.
if [ -n "$archive" ] && [[ " ${steps[*]} " != *" toolchain "* ]]; then
    steps=(toolchain "${steps[@]}")
fi

skip() {
    echo "Skipped the Windows build and its tests under Wine: $1" \
        "Build the toolchain once with 'bash scripts/windows.sh toolchain' (about 45 minutes on" \
        "two cores) or unpack a current archive with --toolchain-archive."
    exit 0
}

if [ "$only_if_cached" = 1 ] && ! toolchain_cached; then
    [ -n "$archive" ] || skip "no current Windows toolchain in $cache, and no archive given."
    [ -f "$archive" ] || skip "no current Windows toolchain in $cache, and no archive $archive."
fi

"$root/scripts/setup.sh" windows
if [ -n "$archive" ] && ! toolchain_cached; then
    if ! bash "$root/scripts/windows/archive.sh" unpack "$archive"; then
        [ "$only_if_cached" = 1 ] || exit 1
        skip "the archive was refused (above), and $cache holds no current toolchain."
    fi
fi
for step in "${steps[@]}"; do
    bash "$root/scripts/windows/$step.sh"
done
