#!/usr/bin/env bash
# Runs a desktop entry's Exec line on the current X display and waits until a window with the given
# title appears, checking that the process is the expected program; then ends the program.
# Arguments: Exec line, window title, path of the expected program.
set -uo pipefail
exec_line="$1" title="$2" expected="$3"

bash -c "exec $exec_line" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

for _ in $(seq 1 150); do
    if xwininfo -root -tree | grep -qF "\"$title\""; then
        started="$(readlink -f "/proc/$pid/exe")"
        if [ "$started" != "$(readlink -f "$expected")" ]; then
            echo "the window belongs to $started, not to $expected" >&2
            exit 1
        fi
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
    sleep 0.2
done
echo "no window \"$title\" within 30 s" >&2
exit 1
