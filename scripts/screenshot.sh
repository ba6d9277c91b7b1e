#!/usr/bin/env bash
# Renders the real dialog under Xvfb (X server, xcb platform) to docs/dialog.png: connected to a
# demo client, two settings described and one transfer done. Runs on its own settings and data in
# a temporary folder, so the user's settings and data files are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/KvorraLib"

"$root/build/tools/sample_data/sample_data" --client 1001 --year 2026 \
    --payroll 1000 --invoice 300 --seed 1 >/dev/null
mkdir -p "$root/docs"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96" \
    "$root/build/tools/dialog_screenshot/dialog_screenshot" \
    --client 1001 --year 2026 --from 150 --to 557 --transfer --output "$root/docs/dialog.png"
echo "Wrote $root/docs/dialog.png"
