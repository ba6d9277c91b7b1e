#!/usr/bin/env bash
# Runs a test in an environment of its own, so that it behaves the same on a developer's desktop,
# on a fresh machine and in CI: a fresh HOME with its own XDG folders and temporary folder, the
# C.UTF-8 locale, and none of the caller's display, session bus or desktop session. The home is
# removed when the test ends, however it ends.
#
#   isolated_env.sh [--display WxH] [--accessibility] [--window-manager] -- COMMAND [ARGUMENT...]
#
#   --display WxH    a private X server (Xvfb) of that size at 96 dpi, inside a private D-Bus
#                    session: Qt's X11 platform talks to the session bus, and without one it
#                    fails inside libdbus instead of in our code
#   --accessibility  also the desktop's accessibility bus in that session, so Qt's screen-reader
#                    bridge comes up as it does on a desktop where a screen reader runs
#   --window-manager also the window manager openbox, so windows get real frames
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

display=""
inside_flags=()
while [ $# -gt 0 ]; do
    case "$1" in
    --display) display="$2"; shift 2 ;;
    --accessibility | --window-manager) inside_flags+=("$1"); shift ;;
    --) shift; break ;;
    *)
        echo "usage: $0 [--display WxH] [--accessibility] [--window-manager] -- COMMAND..." >&2
        exit 2
        ;;
    esac
done
[ $# -gt 0 ] || { echo "$0: no command" >&2; exit 2; }

# Inside the private session: start the accessibility bus and the window manager asked for, then
# the command.
if [ "${KVORRA_ISOLATED_INSIDE:-}" = 1 ]; then
    unset KVORRA_ISOLATED_INSIDE
    helpers=()
    trap 'kill "${helpers[@]}" 2>/dev/null || true' EXIT
    for flag in "${inside_flags[@]}"; do
        case "$flag" in
        --accessibility)
            /usr/libexec/at-spi-bus-launcher --launch-immediately &
            helpers+=($!)
            for _ in $(seq 50); do
                dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
                    org.a11y.Bus.GetAddress > /dev/null 2>&1 && break
                sleep 0.1
            done
            export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
            ;;
        --window-manager)
            # The manager is ready once it names itself on the root window. On a loaded machine
            # it has been seen to give up on the display it was just given: then it is started
            # once more.
            for _ in 1 2 3; do
                openbox &
                manager=$!
                for _ in $(seq 100); do
                    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
                    kill -0 "$manager" 2>/dev/null || break
                    sleep 0.1
                done
                kill -0 "$manager" 2>/dev/null && break
            done
            helpers+=("$manager")
            ;;
        esac
    done
    status=0
    "$@" || status=$?
    exit "$status"
fi

home="$(mktemp -d "${TMPDIR:-/tmp}/kvorra-test-home.XXXXXX")"
trap 'rm -rf "$home"' EXIT
# Killed outright (CTest's timeout), this script cannot remove the home: its guard does.
bash "$here/../scripts/cleanup-guard.sh" $$ "$home" rm -rf "$home"
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/runtime" "$home/tmp"
[ -z "${KVORRA_TEST_RUN:-}" ] || printf '%s\n' "$KVORRA_TEST_RUN" > "$home/.kvorra-test-run"
chmod 700 "$home/runtime"

unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XAUTHORITY \
    XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_SESSION_DESKTOP XDG_SESSION_ID XDG_SEAT \
    XDG_DATA_DIRS XDG_CONFIG_DIRS LANG LANGUAGE QT_SCALE_FACTOR_ROUNDING_POLICY
for variable in $(compgen -e | grep '^LC_' || true); do
    unset "$variable"
done
# The test's own temporary files go in its home too, so they go with it.
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" \
    TMPDIR="$home/tmp" LC_ALL=C.UTF-8

status=0
if [ -n "$display" ]; then
    KVORRA_ISOLATED_INSIDE=1 QT_QPA_PLATFORM=xcb \
        xvfb-run --auto-servernum --server-args="-screen 0 ${display}x24 -dpi 96" \
        dbus-run-session -- bash "$here/isolated_env.sh" "${inside_flags[@]}" -- "$@" ||
        status=$?
else
    "$@" || status=$?
fi
exit "$status"
