#!/usr/bin/env bash
# The Windows toolchain archive, on small archives of the same shape: one made for this recipe is
# unpacked into an empty cache and written back the same; one made for another recipe, or
# incomplete, is refused with its reason and leaves the cache as it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/windows/recipe.sh"
archive_script="$root/scripts/windows/archive.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A toolchain tree for this recipe in folder $1: the stamps, every licence text, and a file in
# each part to recognise it by.
make_tree() {
    mkdir -p "$1"/{sqlite/bin,qt/bin,licences}
    printf '%s' "$sqlite_recipe" > "$1/sqlite/.stamp"
    printf '%s' "$qt_recipe" > "$1/qt/.stamp"
    echo dll > "$1/sqlite/bin/sqlite3.dll"
    echo dll > "$1/qt/bin/Qt6Core.dll"
    local pair
    for pair in "${licence_texts[@]}"; do echo text > "$1/licences/${pair#* }"; done
}

pack() { tar -C "$1" -cJf "$2" sqlite qt licences; }

# The cache's files and their contents, to see whether a refusal touched it.
snapshot() { (cd "$1" && find . -type f -exec sha256sum {} + | sort; find . | sort); }

# A good archive goes into an empty cache whole, and writing it back gives the same tree.
make_tree "$work/good"
pack "$work/good" "$work/good.tar.xz"
export TIVRAK_WINDOWS_CACHE="$work/cache"
if bash "$archive_script" unpack "$work/good.tar.xz" > "$work/unpack.log" 2>&1; then
    diff -r "$work/good" "$work/cache" > /dev/null || fail "the unpacked cache differs from the archive"
    ls -d "$work"/cache/unpacking.* > /dev/null 2>&1 && fail "the unpacking folder was left"
    bash "$archive_script" write "$work/again.tar.xz" > /dev/null
    mkdir "$work/again" && tar -xJf "$work/again.tar.xz" -C "$work/again"
    diff -r "$work/good" "$work/again" > /dev/null || fail "the written archive differs"
else
    fail "a good archive was refused: $(cat "$work/unpack.log")"
fi

# Each doctored archive: what is changed in a good tree, and a word the refusal must give.
cases=(
    "qt stamp of another recipe|sed -i 's/FEATURE_sql_odbc=ON/FEATURE_sql_odbc=OFF/' qt/.stamp|qt/.stamp is not the recipe"
    "sqlite stamp of another recipe|printf '%s' '-O3' > sqlite/.stamp|sqlite/.stamp is not the recipe"
    "no qt stamp|rm qt/.stamp|holds no qt/.stamp"
    "a licence text missing|rm licences/Qt-copyright.txt|lacks some of the licence texts"
    "no licences folder|rm -r licences|does not hold"
)
before="$(snapshot "$work/cache")"
for case in "${cases[@]}"; do
    IFS='|' read -r name change reason <<< "$case"
    rm -rf "$work/doctored" && make_tree "$work/doctored"
    (cd "$work/doctored" && eval "$change")
    tar -C "$work/doctored" -cJf "$work/doctored.tar.xz" \
        $(cd "$work/doctored" && ls -d sqlite qt licences 2> /dev/null)
    if bash "$archive_script" unpack "$work/doctored.tar.xz" > "$work/refused.log" 2>&1; then
        fail "$name: accepted"
    fi
    grep -q "Refused the Windows toolchain archive" "$work/refused.log" &&
        grep -qF "$reason" "$work/refused.log" ||
        fail "$name: the refusal does not say '$reason': $(cat "$work/refused.log")"
    [ "$(snapshot "$work/cache")" = "$before" ] || fail "$name: the cache changed"
done
# The words that differ are shown, so the out-of-date part of the recipe is plain.
rm -rf "$work/doctored" && make_tree "$work/doctored"
sed -i 's/FEATURE_sql_odbc=ON/FEATURE_sql_odbc=OFF/' "$work/doctored/qt/.stamp"
pack "$work/doctored" "$work/doctored.tar.xz"
bash "$archive_script" unpack "$work/doctored.tar.xz" > "$work/refused.log" 2>&1 || true
grep -qF "archive: -DFEATURE_sql_odbc=OFF" "$work/refused.log" &&
    grep -qF "script:  -DFEATURE_sql_odbc=ON" "$work/refused.log" ||
    fail "the refusal does not show the differing words: $(cat "$work/refused.log")"

echo "not an archive" > "$work/garbage.tar.xz"
bash "$archive_script" unpack "$work/garbage.tar.xz" > "$work/refused.log" 2>&1 &&
    fail "a file that is no archive was accepted"
grep -q "cannot be read" "$work/refused.log" || fail "no reason for a file that is no archive"

[ "$failures" -eq 0 ] && echo "toolchain archive: all cases passed"
exit $((failures > 0))
