#!/usr/bin/env bash
# Sets up, configures and builds the project into build/ (a Debug build).
#
#   build.sh [-DOPTION=VALUE ...] [--target TARGET ...]
#
# The -D options go to CMake (they stay in build/'s cache); without --target every configured
# target is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

options=()
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
    -D*) options+=("$1"); shift ;;
    --target) targets+=(--target "$2"); shift 2 ;;
    *) echo "usage: $0 [-DOPTION=VALUE ...] [--target TARGET ...]" >&2; exit 2 ;;
    esac
done

"$root/scripts/setup.sh" program
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Debug "${options[@]}" > /dev/null
cmake --build "$root/build" --parallel "$(nproc)" "${targets[@]}"
