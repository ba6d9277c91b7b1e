#!/usr/bin/env bash
# The toolchain archive: the cache's SQLite, Qt and licence texts in one file, with their stamps,
# so that a machine without the cache need not build Qt (45 minutes on two cores). It holds no
# Wine prefix (toolchain.sh makes one in a minute) and no sources.
#
#   archive.sh write FILE   the cached toolchain into FILE (.tar.xz)
#   archive.sh unpack FILE  FILE's toolchain into the cache, replacing what is there; refused,
#                           leaving the cache as it was, unless every stamp in it is this recipe
set -euo pipefail
source "$(dirname "$0")/common.sh"

parts=(sqlite qt licences)

# The words of stamp $1 and recipe $2 that differ, one a line, marked "archive:" or "script: ".
recipe_difference() {
    diff <(tr ' ' '\n' <<< "$1") <(tr ' ' '\n' <<< "$2") |
        sed -n 's/^< /  archive: /p; s/^> /  script:  /p' || true
}

refuse() {
    echo "Refused the Windows toolchain archive $archive: $1" >&2
    exit 1
}

# Why the toolchain unpacked in folder $1 is not this recipe's; nothing when it is.
mismatch() {
    local folder=$1 part recipe
    for part in sqlite qt; do
        recipe="${part}_recipe"
        [ -f "$folder/$part/.stamp" ] || { echo "it holds no $part/.stamp."; return 0; }
        if ! stamp_matches "$folder/$part" "${!recipe}"; then
            echo "its $part/.stamp is not the recipe of scripts/windows/recipe.sh, so it is out" \
                "of date: build the toolchain with 'bash scripts/windows.sh toolchain' and write" \
                "a new archive with 'bash scripts/windows.sh --write-toolchain-archive FILE'."
            recipe_difference "$(cat "$folder/$part/.stamp")" "${!recipe}"
            return 0
        fi
    done
    licences_complete "$folder/licences" || echo "its licences/ lacks some of the licence texts."
    return 0
}

unpack() {
    [ -f "$archive" ] || refuse "no such file."
    mkdir -p "$cache"
    # Beside the cache, on its file system, so that each part moves in whole.
    staging="$(mktemp -d "$cache/unpacking.XXXXXX")"
    trap 'rm -rf "$staging"' EXIT
    tar -xJf "$archive" -C "$staging" "${parts[@]}" 2> "$staging/tar.log" ||
        refuse "it cannot be read or does not hold ${parts[*]}: $(head -n 3 "$staging/tar.log")"
    local why
    why="$(mismatch "$staging")"
    [ -z "$why" ] || refuse "$why"
    local part
    for part in "${parts[@]}"; do
        rm -rf "${cache:?}/$part"
        mv "$staging/$part" "$cache/$part"
    done
    echo "Unpacked the Windows toolchain from $archive into $cache"
}

write() {
    if ! toolchain_cached; then
        echo "No current Windows toolchain in $cache to write: build it with" \
            "'bash scripts/windows.sh toolchain' first." >&2
        exit 1
    fi
    # Sorted names and no owner, whoever built it; through a partial file, so an interrupted
    # write leaves no archive that looks whole.
    tar -C "$cache" --sort=name --owner=0 --group=0 --numeric-owner -cf - "${parts[@]}" |
        xz -T0 > "$archive.partial"
    mv "$archive.partial" "$archive"
    echo "Wrote the Windows toolchain of $cache to $archive"
}

case "${1:-}" in
write | unpack) [ $# -eq 2 ] || set -- usage ;;
esac
archive="${2:-}"
case "${1:-}" in
write) write ;;
unpack) unpack ;;
*) echo "usage: $0 write|unpack FILE" >&2; exit 2 ;;
esac
