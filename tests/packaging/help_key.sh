#!/usr/bin/env bash
# Starts a desktop entry's Exec line on the current X display, answers the backup reminder and
# presses F1 in the dialog; a stand-in xdg-open first on the search path records the document the
# desktop is asked to open. Succeeds when that is the expected user guide.
# Arguments: Exec line, path of the guide the package installed.
set -uo pipefail
exec_line="$1" guide="$2"

stand_in="$(mktemp -d)"
opened="$stand_in/opened"
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$stand_in"' EXIT
cat > "$stand_in/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$opened"
SCRIPT
chmod +x "$stand_in/xdg-open"

PATH="$stand_in:$PATH" bash -c "exec $exec_line" &
pid=$!

focus() {
    local window
    window="$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1)" || return 1
    xdotool windowfocus --sync "$window"
}

focus "HUSK HUSK HUSK" || { echo "no backup reminder" >&2; exit 1; }
xdotool key Return
focus "Overføring av lønnsinnstilling" || { echo "no dialog after the reminder" >&2; exit 1; }
xdotool key F1
for _ in $(seq 1 100); do
    [ -s "$opened" ] && break
    sleep 0.1
done
expected="file://$(readlink -f "$guide")"
if [ "$(cat "$opened" 2>/dev/null)" != "$expected" ]; then
    echo "F1 opened '$(cat "$opened" 2>/dev/null)', not '$expected'" >&2
    exit 1
fi
