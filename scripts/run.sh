#!/usr/bin/env bash
# Sets up and builds the project, creates a demo client on first start, and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target TivrakTransferGridCol --target sample_data

demo_client=1001
demo_year=2026
# Creates nothing when the data folder already holds a client.
"$root/build/tools/sample_data/sample_data" --client "$demo_client" --year "$demo_year" \
    --payroll 1000 --invoice 300 --seed 1 --only-if-empty
echo
echo "Demo client: type Klientnr $demo_client and Årstall $demo_year, then press \"Koble til\"."
echo "Settings 101 to 500 and above 500 (e.g. 150 and 557) can be typed as FRA and TIL gridcol."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty): start the program from a" >&2
    echo "desktop session, or see scripts/screenshot.sh for a picture rendered under Xvfb." >&2
    exit 1
fi
exec "$root/build/src/dialog/TivrakTransferGridCol"
