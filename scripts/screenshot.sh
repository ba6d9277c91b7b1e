#!/usr/bin/env bash
# Renders the real dialog under Xvfb (X server, xcb platform) into the README's three pictures:
# docs/dialog-disconnected.png (numbers typed), docs/dialog-connected.png (connected to a demo
# client, both settings described) and docs/dialog-transferred.png (after a transfer, with its
# log), and the journal window's docs/journal-window.png (three real transfers on the demo client:
# a move, a move that deletes its source, a delete refused). Each runs on fresh settings and sample
# data in a temporary folder, so the user's settings and data files are never touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" package
"$root/scripts/build.sh" --target dialog_screenshot --target journal_screenshot \
    --target sample_data
mkdir -p "$root/docs"

work=""
trap 'rm -rf "$work"' EXIT
# Fresh settings and data folders in a new temporary folder, holding demo client 1001's year 2026.
new_demo_client() {
    rm -rf "$work"
    work="$(mktemp -d)"
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/KvorraLib"
    "$root/build/tools/sample_data/sample_data" --client 1001 --year 2026 \
        --payroll 1000 --invoice 300 --seed 1 >/dev/null
}

for stage in disconnected connected transferred; do
    new_demo_client
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum \
        --server-args="-screen 0 1024x768x24 -dpi 96" \
        "$root/build/tools/dialog_screenshot/dialog_screenshot" --client 1001 --year 2026 \
        --from 150 --to 557 --stage "$stage" --output "$root/docs/dialog-$stage.png"
    echo "Wrote $root/docs/dialog-$stage.png"
done

new_demo_client
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24 -dpi 96" \
    "$root/build/tools/journal_screenshot/journal_screenshot" \
    --output "$root/docs/journal-window.png"
echo "Wrote $root/docs/journal-window.png"
