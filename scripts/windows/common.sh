# Paths and helpers shared by the Windows steps; sourced, never run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${TIVRAK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivrak-windows}"
jobs="$(nproc)"
triplet=x86_64-w64-mingw32
toolchain_file="$root/cmake/mingw-w64-x86_64.cmake"
sqlite_prefix="$cache/sqlite"
qt_prefix="$cache/qt"
build="$root/build-windows"

# Wine keeps its prefix in the cache too; the first start takes a minute.
export WINEPREFIX="$cache/wine"
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or Gecko downloads, and no menu entries or file links on the host desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64

# The stamp of a cached part: the recipe that made it. A changed recipe builds it again.
stamp_matches() { [ -f "$1/.stamp" ] && [ "$(cat "$1/.stamp")" = "$2" ]; }
write_stamp() { printf '%s' "$2" > "$1/.stamp"; }

# The host folders that hold the DLLs a Windows program of this project needs, joined by colons.
runtime_dll_folders() {
    local gcc_dir
    gcc_dir="$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")"
    printf '%s' "$qt_prefix/bin:$sqlite_prefix/bin:$gcc_dir:/usr/$triplet/lib"
}

toolchain_cached() {
    [ -f "$qt_prefix/.stamp" ] && [ -f "$WINEPREFIX/.stamp" ] && [ -d "$cache/licences" ]
}

# Stops with the way forward when the toolchain has not been built yet.
require_toolchain() {
    if ! toolchain_cached; then
        echo "No Windows toolchain in $cache: build it with 'bash scripts/windows.sh toolchain'" \
            "(about 45 minutes on two cores, once)." >&2
        exit 1
    fi
}
