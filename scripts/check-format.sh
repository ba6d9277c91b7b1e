#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format says; lists the files
# that are not. Run from anywhere.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found" >&2; exit 1; }
if ! report="$(clang-format --dry-run -Werror "${files[@]}" 2>&1)"; then
    echo "Not formatted as .clang-format says (fix with clang-format -i):" >&2
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/  \1/p' <<<"$report" | sort -u >&2
    exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says"
