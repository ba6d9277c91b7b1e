#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time,
# starting from its seed corpus in fuzz/corpus/<name>/.
#
#   fuzz.sh [seconds-per-target] [target-name ...]     default 60 seconds, every target
#
# New inputs the fuzzer finds go to build-fuzz/corpus/<name>/ (the seeds in the repository are
# only read); a crash or a failed property leaves its input in build-fuzz/findings/<name>/ and
# ends the script with an error after the remaining targets have run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-60}
shift || true
build="$root/build-fuzz"

"$root/scripts/setup.sh" fuzz
[ -f "$build/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVORRA_FUZZ=ON > /dev/null
cmake --build "$build" --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for folder in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$folder")")
    done
fi

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
printf '%-20s %12s %8s\n' target executions seconds
for name in "${targets[@]}"; do
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    log="$build/fuzz-$name.log"
    if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$name" > "$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$name")
    fi
    runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n 1 || true)
    executions=$(awk '{print $2}' <<< "$runs")
    took=$(awk '{print $5}' <<< "$runs")
    printf '%-20s %12s %8s %s\n' "$name" "${executions:--}" "${took:--}" "$status"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]} (logs: build-fuzz/fuzz-<target>.log, inputs: build-fuzz/findings/)" >&2
    exit 1
fi
