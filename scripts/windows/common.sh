# Paths and helpers shared by the Windows steps; sourced, never run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${TIVRAK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivrak-windows}"
jobs="$(nproc)"
triplet=x86_64-w64-mingw32
toolchain_file="$root/cmake/mingw-w64-x86_64.cmake"
sqlite_prefix="$cache/sqlite"
qt_prefix="$cache/qt"
build="$root/build-windows"
source "$root/scripts/windows/recipe.sh"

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

# Whether folder $1 holds every licence text.
licences_complete() {
    local pair
    for pair in "${licence_texts[@]}"; do
        [ -f "$1/${pair#* }" ] || return 1
    done
}

# Whether the parts that take long to build (SQLite, Qt and the licence texts from their sources)
# are in the cache for this recipe. The Wine prefix is quick to make.
toolchain_cached() {
    stamp_matches "$sqlite_prefix" "$sqlite_recipe" && stamp_matches "$qt_prefix" "$qt_recipe" &&
        licences_complete "$cache/licences"
}

# Stops with the way forward when the toolchain has not been built yet.
require_toolchain() {
    if ! toolchain_cached || [ ! -f "$WINEPREFIX/.stamp" ]; then
        echo "No Windows toolchain in $cache: build it with 'bash scripts/windows.sh toolchain'" \
            "(about 45 minutes on two cores, once) or take it from an archive with" \
            "'bash scripts/windows.sh --toolchain-archive FILE toolchain'." >&2
        exit 1
    fi
}
