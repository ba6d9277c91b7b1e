#!/usr/bin/env bash
# Fails, naming them, when processes or temporary folders of one test run are left after it: the
# test command runs its suites with KVORRA_TEST_RUN set to a mark of the run's own, which every
# process they start inherits, and the fixtures leave in each temporary folder they make (a file
# .kvorra-test-run). Processes and folders of other runs or programs carry no such mark, so they
# are neither blamed nor touched.
#
#   check-leftovers.sh MARK
set -uo pipefail
mark=${1:?usage: check-leftovers.sh MARK}

# Whether process $1 is this script or one of its ancestors or descendants: they carry the mark
# because they are the check itself, or the test command that runs it.
related() {
    local pid
    for pid in $1 $(ancestors "$1"); do
        [ "$pid" = $$ ] && return 0
    done
    for pid in $(ancestors $$); do
        [ "$pid" = "$1" ] && return 0
    done
    return 1
}
ancestors() {
    local pid=$1
    while pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2> /dev/null) && [ "$pid" -gt 1 ]; do
        echo "$pid"
    done
}

marked_processes() {
    local environ pid command
    for environ in $(grep -lzx "KVORRA_TEST_RUN=$mark" /proc/[0-9]*/environ 2> /dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        related "$pid" && continue
        # Gone by now, or a zombie: nothing left running.
        command=$(tr '\0' ' ' 2> /dev/null < "/proc/$pid/cmdline") && [ -n "$command" ] || continue
        echo "process $pid: $command"
    done
}

marked_folders() {
    local file folder
    for file in $(find /tmp "${TMPDIR:-/tmp}" -mindepth 2 -maxdepth 2 -name .kvorra-test-run 2> /dev/null | sort -u); do
        [ "$(cat "$file" 2> /dev/null)" = "$mark" ] || continue
        folder=$(dirname "$file")
        echo "folder $folder"
        [ -f "$folder/data/postmaster.pid" ] && echo "  with a running server's $folder/data/postmaster.pid"
    done
}

# What a test stops as it ends may take a moment to go (a server's guard looks once a second).
for _ in $(seq 20); do
    left=$(marked_processes; marked_folders)
    [ -z "$left" ] && exit 0
    sleep 1
done
echo "FAIL: the test run left these behind:" >&2
echo "$left" >&2
exit 1
