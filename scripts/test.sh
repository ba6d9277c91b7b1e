#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: in the normal build (build/) and in the
# build under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/). Both builds treat
# warnings as errors and include the benchmarks; the normal build also makes and checks the
# package, an optimised build of its own that sanitizers would not reach. Then, when the Windows
# toolchain is cached or in ../shared/windows-toolchain/ (scripts/windows.sh), the Windows build,
# its tests under Wine and the installer's test. Last, it checks that the runs left no process or
# temporary folder behind. Fails when any run or that check fails; all always run. Arguments go
# to both Linux ctest runs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
options=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DKVORRA_BENCH=ON)
# This run's mark: every process the suites start inherits it, and the fixtures' temporary folders
# carry it, so that what they leave is found at the end and nothing of another run is blamed.
export KVORRA_TEST_RUN="$(date +%s%N)-$$"

run_suite() {
    local build=$1
    cd "$root/$build" && ctest --output-on-failure --parallel "$jobs" "${@:2}"
}

"$root/scripts/setup.sh" test || exit 1
"$root/scripts/build.sh" "${options[@]}" -DKVORRA_PACKAGING=ON || exit 1
run_suite build "$@"
normal=$?

sanitized=1
if cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKVORRA_SANITIZE=ON \
    -DKVORRA_PACKAGING=OFF "${options[@]}" > /dev/null &&
    cmake --build "$root/build-sanitize" --parallel "$jobs"; then
    echo "Under AddressSanitizer and UndefinedBehaviorSanitizer:"
    run_suite build-sanitize "$@"
    sanitized=$?
fi

# The Windows build under Wine, with its toolchain from the cache or from the prebuilt archive
# beside the project: building Qt takes too long for every run on a fresh machine.
bash "$root/scripts/windows.sh" --if-toolchain-cached \
    --toolchain-archive "$root/../shared/windows-toolchain/windows-toolchain.tar.xz" \
    toolchain build test package
windows=$?

# Every server, X server, session bus and Wine process that a test started is gone, and so are
# the temporary folders of the servers and the tests' homes.
bash "$root/scripts/check-leftovers.sh" "$KVORRA_TEST_RUN"
leftovers=$?

[ "$normal" -eq 0 ] && [ "$sanitized" -eq 0 ] && [ "$windows" -eq 0 ] && [ "$leftovers" -eq 0 ]
