#!/usr/bin/env bash
# Sets up and builds the project, then builds its Debian package into build/ (CPack).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
cpack -G DEB >/dev/null
echo "Built $(ls "$root"/build/tivraktransfergridcol_*.deb)"
