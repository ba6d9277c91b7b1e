#!/usr/bin/env bash
# Sets up the machine and builds the Debian package, optimised, into build-package/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" package
"$root/scripts/build-package.sh" "$root/build-package"
echo "Built $(ls "$root"/build-package/tivraktransfergridcol_*.deb)"
