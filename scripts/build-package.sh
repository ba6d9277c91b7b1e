#!/usr/bin/env bash
# Builds the Debian package from an optimised build (RelWithDebInfo, the debug information split
# off into the -dbgsym package) in a build folder of its own, never the developers' Debug build/.
# Argument: the build folder, which receives the packages too (default build-package/). Builds only
# what the package holds; installs nothing on the machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"

# Configured every time, so that a folder set up otherwise still gives the optimised build;
# CMAKE_SKIP_INSTALL_ALL_DEPENDENCY keeps cpack from building the tests and tools as well.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVORRA_PACKAGING=ON \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target package_files --parallel "$(nproc)" >/dev/null
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
