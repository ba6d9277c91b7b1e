#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb) inside a private D-Bus session with the desktop's
# accessibility bus started, so Qt's screen-reader bridge comes up as it does on a desktop where
# a screen reader is running.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
        dbus-run-session -- bash "$0" --inside "$@"
fi
shift
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
kill "$launcher" 2>/dev/null || true
rm -rf "$runtime"
exit "$status"
