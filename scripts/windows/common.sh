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

# The folders that hold the DLLs a Windows program of this project needs at run time.
runtime_dll_folders() {
    local gcc_dir
    gcc_dir="$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")"
    printf '%s\n' "$qt_prefix/bin" "$sqlite_prefix/bin" "$gcc_dir" "/usr/$triplet/lib"
}

# Wine's path list of Windows folders (Z: is the root of the host).
wine_path() {
    local folder list=""
    while read -r folder; do list+="Z:${folder//\//\\};"; done < <(runtime_dll_folders)
    printf '%s' "${list%;}"
}
