#!/usr/bin/env bash
# Runs the Windows build's test suite under Wine, each test in a Wine prefix of its own.
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_toolchain
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
