#!/usr/bin/env bash
# Renders the real dialog under Xvfb (X server, xcb platform) into the README's three pictures:
# docs/dialog-disconnected.png (numbers typed), docs/dialog-connected.png (connected to a demo
# client, both settings described) and docs/dialog-transferred.png (after a transfer, with its
# log). Each runs on fresh settings and sample data in a temporary folder, so the user's settings
# and data files are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" package
"$root/scripts/build.sh" --target dialog_screenshot --target sample_data
mkdir -p "$root/docs"

for stage in disconnected connected transferred; do
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/KvorraLib"
    "$root/build/tools/sample_data/sample_data" --client 1001 --year 2026 \
        --payroll 1000 --invoice 300 --seed 1 >/dev/null
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum \
        --server-args="-screen 0 1024x768x24 -dpi 96" \
        "$root/build/tools/dialog_screenshot/dialog_screenshot" --client 1001 --year 2026 \
        --from 150 --to 557 --stage "$stage" --output "$root/docs/dialog-$stage.png"
    rm -rf "$work"
    echo "Wrote $root/docs/dialog-$stage.png"
done
