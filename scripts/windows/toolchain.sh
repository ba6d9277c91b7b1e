#!/usr/bin/env bash
# SQLite and Qt for Windows, built from Debian's own source packages into the cache, the licence
# texts and the Wine prefix. Each part that is current in the cache (unpacked from a toolchain
# archive, say) is kept.
set -euo pipefail
source "$(dirname "$0")/common.sh"

sources="$cache/src"

failed() {
    tail -n 40 "$2" >&2
    echo "Failed $1; the whole log is $2" >&2
    exit 1
}
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$cache/apt"
    -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache")

# Debian's source packages through a private sources list: the system's lists stay untouched.
fetch_sources() {
    local package=$1 folder=$2
    [ -d "$sources/$folder" ] && return 0
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial" "$sources"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > "$cache/apt/debian-src.sources"
    apt-get "${apt_options[@]}" update -qq
    (cd "$sources" && apt-get "${apt_options[@]}" source --download-only "$package" &&
        dpkg-source -x --no-check "$package"_*.dsc "$folder")
}

build_sqlite() {
    stamp_matches "$sqlite_prefix" "$sqlite_recipe" && return 0
    fetch_sources sqlite3 sqlite3
    local work="$cache/sqlite-build"
    rm -rf "$work" "$sqlite_prefix" && mkdir -p "$work" "$sqlite_prefix"/{bin,include,lib}
    # The amalgamation is generated on the host, then compiled for Windows.
    (cd "$work" && "$sources/sqlite3/configure" > configure.log && make sqlite3.c > make.log)
    "$triplet-gcc-posix" "${sqlite_options[@]}" -shared -o "$sqlite_prefix/bin/sqlite3.dll" \
        "$work/sqlite3.c" -Wl,--out-implib,"$sqlite_prefix/lib/libsqlite3.dll.a"
    cp "$work/sqlite3.h" "$sources/sqlite3/src/sqlite3ext.h" "$sqlite_prefix/include/"
    cp "$sources/sqlite3/debian/copyright" "$sqlite_prefix/copyright"
    write_stamp "$sqlite_prefix" "$sqlite_recipe"
}

apply_patches() {
    local patch
    for patch in "${qt_patches[@]}"; do
        patch -d "$sources/qt6-base" -p1 -R --dry-run -s -f < "$patch" > /dev/null 2>&1 ||
            patch -d "$sources/qt6-base" -p1 -s < "$patch"
    done
}

# An interrupted or changed build goes on in its folder; only what changed is built again.
build_qt() {
    stamp_matches "$qt_prefix" "$qt_recipe" && return 0
    fetch_sources qt6-base qt6-base
    apply_patches
    local work="$cache/qt-build"
    rm -rf "$qt_prefix"
    echo "Building Qt for Windows (about 40 minutes on two cores; once)"
    cmake -S "$sources/qt6-base" -B "$work" "${qt_options[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DWINDOWS_PREFIXES="$sqlite_prefix" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DSQLite3_INCLUDE_DIR="$sqlite_prefix/include" \
        -DSQLite3_LIBRARY="$sqlite_prefix/lib/libsqlite3.dll.a" > "$cache/qt-configure.log" 2>&1 ||
        failed "configuring Qt" "$cache/qt-configure.log"
    cmake --build "$work" --parallel "$jobs" > "$cache/qt-build.log" 2>&1 ||
        failed "building Qt" "$cache/qt-build.log"
    cmake --install "$work" > /dev/null
    write_stamp "$qt_prefix" "$qt_recipe"
    rm -rf "$work"
    qt_built=1
}

# The licence texts the installer ships. Those in the cache stay while the Qt they came with does:
# a toolchain unpacked from an archive has them, but not the sources they were taken from. They are
# gathered in a folder of their own first, so an interrupted copy leaves no partial set.
collect_licences() {
    local licences="$cache/licences"
    [ "$qt_built" = 0 ] && licences_complete "$licences" && return 0
    fetch_sources qt6-base qt6-base
    fetch_sources sqlite3 sqlite3
    local gathering="$cache/licences-gathering" pair source
    rm -rf "$gathering" && mkdir -p "$gathering"
    for pair in "${licence_texts[@]}"; do
        source="${pair% *}"
        [[ "$source" == /* ]] || source="$cache/$source"
        cp "$source" "$gathering/${pair#* }"
    done
    rm -rf "$licences" && mv "$gathering" "$licences"
}

# The Wine prefix that every Windows test run starts from a copy of. Its user folders are folders
# of its own, not links to the host's home folder.
make_wine_prefix() {
    local recipe
    recipe="wine64 $(dpkg-query -W -f='${Version}' wine64)"
    stamp_matches "$WINEPREFIX" "$recipe" && return 0
    rm -rf "$WINEPREFIX"
    local home
    home="$(mktemp -d)"
    # Wine's server leaves its folder under TMPDIR: in the throwaway home, it goes with it.
    HOME="$home" TMPDIR="$home" "$wine" wineboot --init > /dev/null 2>&1
    TMPDIR="$home" /usr/lib/wine/wineserver -w
    rm -rf "$home"
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder"; fi
    done
    write_stamp "$WINEPREFIX" "$recipe"
}

started=$SECONDS
qt_built=0
build_sqlite
build_qt
collect_licences
make_wine_prefix
echo "Windows toolchain ready in $cache ($((SECONDS - started)) s)"
