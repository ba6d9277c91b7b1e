#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests.
#
#   pg-test-server.sh start DIR   start a server listening only on a Unix socket, and write
#                                 DIR/server.env (PGHOST, PGPORT, PGUSER, the password file)
#   pg-test-server.sh stop DIR    stop it (fast shutdown) and remove its files and DIR
#   pg-test-server.sh pause DIR   stop the server but keep its data, as a server going down does
#   pg-test-server.sh resume DIR  start a paused server again on the same socket and port
#
# PostgreSQL refuses to run as root: as root the server runs as the system user "postgres". Its
# data and socket live in a folder of their own under /tmp, because the server user may not be
# allowed into DIR's parents (a checkout in a private folder) and a socket path must stay short.
# Clients authenticate with a password (scram-sha-256) so refused logins can be tested.
#
# A server lives no longer than the process that started it (the test, or CTest for the fixture):
# a guard stops it and removes its folder when that process ends without stopping it, killed at
# its timeout say. Under the test command ($KVORRA_TEST_RUN set) the folder carries the run's mark,
# so that the command can tell what its own run left.
set -euo pipefail

action=${1:?start or stop}
dir=${2:?folder}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_server_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Stops the server of folder $1, if it runs, and removes the folder.
stop_server() {
    if [ -f "$1/data/postmaster.pid" ]; then
        as_server_user "$bindir/pg_ctl" -D "$1/data" -m fast -w stop > /dev/null || true
    fi
    case "$1" in /tmp/kvorra-pg.*) rm -rf "$1" ;; esac
}

# Runs the server of folder $1 on port $2.
run_server() {
    as_server_user "$bindir/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 60 \
        -o "-k $1 -p $2 -c listen_addresses='' -c fsync=off -c full_page_writes=off" \
        start > /dev/null
}

case "$action" in
start)
    "$0" stop "$dir"
    mkdir -p "$dir"
    server=$(mktemp -d /tmp/kvorra-pg.XXXXXX)
    printf '%s\n' "$server" > "$dir/server-folder"
    bash "$(dirname "$0")/cleanup-guard.sh" "$PPID" "$server" bash "$0" orphaned "$dir" "$server"
    [ -z "${KVORRA_TEST_RUN:-}" ] || printf '%s\n' "$KVORRA_TEST_RUN" > "$server/.kvorra-test-run"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$server"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    as_server_user sh -c 'umask 077 && cat > "$1"' sh "$server/superuser.pw" <<< "$password"
    as_server_user "$bindir/initdb" -D "$server/data" -U kvorra_admin --auth=scram-sha-256 \
        --pwfile="$server/superuser.pw" -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log"
    # Any port will do: the socket lives in our own folder.
    port=$(( 20000 + RANDOM % 20000 ))
    run_server "$server" "$port"
    # The clients (root or the developer) read the password from a file of their own.
    (umask 077 && printf '%s:%s:*:kvorra_admin:%s\n' "$server" "$port" "$password" > "$dir/client.pgpass")
    cat > "$dir/server.env" <<ENV
PGHOST=$server
PGPORT=$port
PGUSER=kvorra_admin
PGPASSFILE=$dir/client.pgpass
ENV
    echo "PostgreSQL test server on $server port $port"
    ;;
stop)
    [ -f "$dir/server-folder" ] && stop_server "$(cat "$dir/server-folder")"
    rm -rf "$dir"
    ;;
orphaned)
    # The guard's: the process that started server folder $3 ended without stopping it.
    stop_server "$3"
    if [ "$(cat "$dir/server-folder" 2> /dev/null)" = "$3" ]; then rm -rf "$dir"; fi
    ;;
pause)
    server=$(cat "$dir/server-folder")
    as_server_user "$bindir/pg_ctl" -D "$server/data" -m fast -w stop > /dev/null
    ;;
resume)
    run_server "$(cat "$dir/server-folder")" "$(sed -n 's/^PGPORT=//p' "$dir/server.env")"
    ;;
*)
    echo "usage: $0 start|stop|pause|resume DIR" >&2
    exit 2
    ;;
esac
