#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb) with the window manager openbox drawing real frames
# around the windows, inside a private D-Bus session and with a home and XDG folders of its own,
# so that neither the user's desktop settings nor another test's can reach it.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
        dbus-run-session -- bash "$0" --inside "$@"
fi
shift
home="$(mktemp -d)"
trap 'kill "${manager:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox &
manager=$!
# The manager is ready once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
