#!/usr/bin/env bash
# SQLite and Qt for Windows, built from Debian's own source packages into the cache.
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

# Debian's compile options, as a DLL: Qt's SQL driver and the login library share this one.
sqlite_options=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1
    -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
    "-DSQLITE_API=__declspec(dllexport)")

build_sqlite() {
    stamp_matches "$sqlite_prefix" "${sqlite_options[*]}" && return 0
    fetch_sources sqlite3 sqlite3
    local work="$cache/sqlite-build"
    rm -rf "$work" "$sqlite_prefix" && mkdir -p "$work" "$sqlite_prefix"/{bin,include,lib}
    # The amalgamation is generated on the host, then compiled for Windows.
    (cd "$work" && "$sources/sqlite3/configure" > configure.log && make sqlite3.c > make.log)
    "$triplet-gcc-posix" "${sqlite_options[@]}" -shared -o "$sqlite_prefix/bin/sqlite3.dll" \
        "$work/sqlite3.c" -Wl,--out-implib,"$sqlite_prefix/lib/libsqlite3.dll.a"
    cp "$work/sqlite3.h" "$sources/sqlite3/src/sqlite3ext.h" "$sqlite_prefix/include/"
    cp "$sources/sqlite3/debian/copyright" "$sqlite_prefix/copyright"
    write_stamp "$sqlite_prefix" "${sqlite_options[*]}"
}

# Only what the program and its tests use; the host's moc, rcc and uic build the Windows Qt.
qt_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=ON
    -DFEATURE_tabletevent=OFF
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=ON
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF
    -DFEATURE_sql_db2=OFF)

# Qt 6.4.2's Windows platform plugin does not build without OpenGL, which the program does not
# use: one test there asks for dynamic OpenGL alone. The patch adds the missing condition.
qt_patches=("$root/scripts/windows/qt-without-opengl.patch")

apply_patches() {
    local patch
    for patch in "${qt_patches[@]}"; do
        patch -d "$sources/qt6-base" -p1 -R --dry-run -s -f < "$patch" > /dev/null 2>&1 ||
            patch -d "$sources/qt6-base" -p1 -s < "$patch"
    done
}

# An interrupted or changed build goes on in its folder; only what changed is built again.
build_qt() {
    local recipe
    recipe="qt6-base 6.4.2 ${qt_options[*]} sqlite:$(cat "$sqlite_prefix/.stamp")"
    recipe+=" patches:$(cat "${qt_patches[@]}" | sha256sum | cut -c1-16)"
    stamp_matches "$qt_prefix" "$recipe" && return 0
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
    write_stamp "$qt_prefix" "$recipe"
    rm -rf "$work"
}

# The licence texts of everything the installer redistributes, from the sources it was built from
# and from the mingw-w64 packages whose run-time DLLs it ships.
collect_licences() {
    local licences="$cache/licences"
    rm -rf "$licences" && mkdir -p "$licences"
    cp "$sources/qt6-base/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0.txt"
    cp "$sources/qt6-base/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0.txt"
    cp "$sources/qt6-base/debian/copyright" "$licences/Qt-copyright.txt"
    cp "$sources/sqlite3/debian/copyright" "$licences/SQLite-copyright.txt"
    cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64-copyright.txt"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/GCC-runtime-copyright.txt"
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
    HOME="$home" "$wine" wineboot --init > /dev/null 2>&1
    /usr/lib/wine/wineserver -w
    rm -rf "$home"
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder"; fi
    done
    write_stamp "$WINEPREFIX" "$recipe"
}

started=$SECONDS
build_sqlite
build_qt
collect_licences
make_wine_prefix
echo "Windows toolchain ready in $cache ($((SECONDS - started)) s)"
