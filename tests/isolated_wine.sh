#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own, so that what one test leaves in
# the registry or the user's folders never reaches another: the Windows counterpart of
# isolated_env.sh. The cross build's CTest and custom commands call it as their emulator.
#
#   isolated_wine.sh --prefix TEMPLATE [--dll-folders DIR[:DIR...]] [--display WxH] [--host]
#                    -- PROGRAM [ARGUMENT...]
#
#   --prefix TEMPLATE  a Wine prefix made by `wineboot --init`, copied (hard links for the files
#                      of drive_c, real copies of the registry) for this one run
#   --dll-folders DIRS the host folders that hold the program's DLLs, separated by colons
#   --display WxH      a private X server (Xvfb) for Windows' own window system; without it the
#                      program runs on Qt's offscreen platform
#   --host             PROGRAM is a host command (a test script that drives Windows programs
#                      itself with the Wine loader, /usr/lib/wine/wine64), not a Windows program
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

template="" dll_folders="" display="" loader=(/usr/lib/wine/wine64)
while [ $# -gt 0 ]; do
    case "$1" in
    --prefix) template="$2"; shift 2 ;;
    --dll-folders) dll_folders="$2"; shift 2 ;;
    --display) display="$2"; shift 2 ;;
    --host) loader=(); shift ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ -n "$template" ] && [ -f "$template/system.reg" ] && [ $# -gt 0 ] || {
    echo "usage: $0 --prefix TEMPLATE --dll-folders DIRS [--display WxH] -- PROGRAM..." >&2
    exit 2
}

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix"
# Wine's server keeps its folder under TMPDIR and leaves it behind: here it goes with the run.
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
cleanup() {
    /usr/lib/wine/wineserver -k 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Killed outright (CTest's timeout), this script cannot clean up; its guard removes the folder, and
# Wine's server ends by itself once its programs are gone.
bash "$here/../scripts/cleanup-guard.sh" $$ "$work" rm -rf "$work"
[ -z "${KVORRA_TEST_RUN:-}" ] || printf '%s\n' "$KVORRA_TEST_RUN" > "$work/.kvorra-test-run"
mkdir "$WINEPREFIX"
cp -al "$template/drive_c" "$WINEPREFIX/"
cp -a "$template/dosdevices" "$template"/*.reg "$WINEPREFIX/"
[ -f "$template/.update-timestamp" ] && cp -a "$template/.update-timestamp" "$WINEPREFIX/"

# Wine's search path for DLLs: the same folders on drive Z:, which is the host's root.
WINEPATH=""
IFS=: read -r -a folders <<<"$dll_folders"
for folder in "${folders[@]}"; do WINEPATH+="Z:${folder//\//\\};"; done
export WINEPATH="${WINEPATH%;}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine keeps the host's QT_* variables away from Windows programs, so that a host Qt's settings
# never reach a Windows Qt; it passes WINEQT_* on under the name without WINE. The test's own
# QT_* settings (its platform, for one) are meant for the Windows program: pass them on.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)
# QtTest writes its log to the debugger's channel on Windows, not to standard output, unless told.
export WINEQT_FORCE_STDERR_LOGGING=1
export HOME="$work/home"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

run=("${loader[@]}" "$@")
if [ -n "$display" ]; then
    unset WINEQT_QPA_PLATFORM
    run=(xvfb-run --auto-servernum --server-args="-screen 0 ${display}x24 -dpi 96" "${run[@]}")
fi
status=0
"${run[@]}" || status=$?
/usr/lib/wine/wineserver -w 2> /dev/null || true
exit "$status"
