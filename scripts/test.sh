#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: in the normal build (build/) and in the
# build under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/). Fails when either
# run fails; both always run. Arguments go to both ctest runs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

run_suite() {
    local build=$1
    cd "$root/$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" "${@:2}"
}

"$root/scripts/build.sh" || exit 1
run_suite build "$@"
normal=$?

sanitized=1
[ -f "$root/build-sanitize/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKVORRA_SANITIZE=ON > /dev/null
if cmake --build "$root/build-sanitize" --parallel "$jobs"; then
    echo "Under AddressSanitizer and UndefinedBehaviorSanitizer:"
    run_suite build-sanitize "$@"
    sanitized=$?
fi

[ "$normal" -eq 0 ] && [ "$sanitized" -eq 0 ]
