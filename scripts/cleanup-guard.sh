#!/usr/bin/env bash
# Cleans up after a process that may end without doing so itself: killed outright, as CTest kills
# a test at its timeout. Detached from the caller's session and output, it waits while process PID
# lives and FOLDER is there; should FOLDER still be there when PID has ended, it runs COMMAND.
# A caller that cleans up itself removes FOLDER, and the guard goes within a second.
#
#   cleanup-guard.sh PID FOLDER COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 PID FOLDER COMMAND..." >&2; exit 2; }

if [ "${KVORRA_GUARD_DETACHED:-}" != 1 ]; then
    KVORRA_GUARD_DETACHED=1 setsid bash "$0" "$@" < /dev/null > /dev/null 2>&1 &
    exit 0
fi
unset KVORRA_GUARD_DETACHED
pid=$1 folder=$2
shift 2

# The start time of the process, which tells it from a later process given the same number.
process_start() { sed 's/.*) //' "/proc/$pid/stat" 2> /dev/null | cut -d' ' -f20; }

started=$(process_start)
while [ -d "$folder" ] && [ -n "$started" ] && [ "$(process_start)" = "$started" ]; do
    sleep 1
done
[ -d "$folder" ] && "$@"
