#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests.
#
#   pg-test-server.sh start DIR   initdb into DIR/data, listen only on a Unix socket in DIR,
#                                 write DIR/server.env (PGHOST, PGPORT, PGUSER, the password file)
#   pg-test-server.sh stop DIR    stop it (fast shutdown) and remove DIR
#
# PostgreSQL refuses to run as root: as root the server runs as the system user "postgres".
# Clients authenticate with a password (scram-sha-256) so refused logins can be tested.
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

case "$action" in
start)
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" > "$dir/superuser.pw"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/superuser.pw"
    chmod 600 "$dir/superuser.pw"
    as_server_user "$bindir/initdb" -D "$dir/data" -U kvorra_admin --auth=scram-sha-256 \
        --pwfile="$dir/superuser.pw" -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log"
    # Any free port will do: the socket lives in our own folder.
    port=$(( 20000 + RANDOM % 20000 ))
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c full_page_writes=off" start > /dev/null
    # The clients (root or the developer) read the password from a file of their own.
    printf '%s:%s:*:kvorra_admin:%s\n' "$dir" "$port" "$password" > "$dir/client.pgpass"
    chmod 600 "$dir/client.pgpass"
    [ "$(id -u)" -eq 0 ] && chown root: "$dir/client.pgpass"
    cat > "$dir/server.env" <<ENV
PGHOST=$dir
PGPORT=$port
PGUSER=kvorra_admin
PGPASSFILE=$dir/client.pgpass
ENV
    echo "PostgreSQL test server on $dir port $port"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server_user "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop > /dev/null || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
