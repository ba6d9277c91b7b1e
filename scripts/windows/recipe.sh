# The recipe of the cached toolchain: what its SQLite and Qt are built with. Each cached part
# carries its recipe in a .stamp file; a part whose stamp differs is built, or unpacked, again.
# Sourced through common.sh, never run.

# Debian's compile options, as a DLL: Qt's SQL driver and the login library share this one.
sqlite_options=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1
    -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
    -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25
    "-DSQLITE_API=__declspec(dllexport)")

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

sqlite_recipe="${sqlite_options[*]}"
qt_recipe="qt6-base 6.4.2 ${qt_options[*]} sqlite:$sqlite_recipe"
qt_recipe+=" patches:$(cat "${qt_patches[@]}" | sha256sum | cut -c1-16)"

# The licence texts of everything the installer redistributes, as "source target" pairs: from the
# sources the Qt and SQLite of the stamps were built from, and from the mingw-w64 packages whose
# run-time DLLs it ships. They have no stamp of their own: the Qt stamp names their sources.
licence_texts=(
    "src/qt6-base/LICENSES/LGPL-3.0-only.txt Qt-LGPL-3.0.txt"
    "src/qt6-base/LICENSES/GPL-3.0-only.txt Qt-GPL-3.0.txt"
    "src/qt6-base/debian/copyright Qt-copyright.txt"
    "src/sqlite3/debian/copyright SQLite-copyright.txt"
    "/usr/share/doc/mingw-w64-common/copyright mingw-w64-copyright.txt"
    "/usr/share/doc/gcc-mingw-w64-base/copyright GCC-runtime-copyright.txt"
)
