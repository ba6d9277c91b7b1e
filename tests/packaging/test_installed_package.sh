#!/usr/bin/env bash
# Checks the Debian package that scripts/build-package.sh made in a build folder (argument 1) for
# the project's version (argument 2): lintian finds no error or warning; the program is the
# optimised build of that version; the manual page, changelog and copyright file; its
# dependencies, the desktop entry (desktop-file-validate) and the icons; that the entry's Exec
# line starts the packaged program, whose first window is the backup reminder; and the user guide,
# which F1 in that program opens; the journal window's program, manual page and entry, whose Exec
# line opens the window "Overføringsjournal".
set -euo pipefail
packages="$1" version="$2"
app_id=tivraktransfergridcol
here="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Whether a comma-separated dependency field names the package (any version constraint).
names_package() {
    tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ .*//' | grep -Eqx "$2"
}

# Width and height of a PNG file, from its header.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

arch="$(dpkg --print-architecture)"
deb="$packages/${app_id}_${version}_$arch.deb"
debug_deb="$packages/$app_id-dbgsym_${version}_$arch.ddeb"
for file in "$deb" "$debug_deb"; do
    [ -f "$file" ] || { echo "FAIL: no package $file" >&2; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

if ! command -v lintian >/dev/null; then
    fail "lintian is not installed (scripts/setup.sh installs it)"
elif ! findings="$(lintian --fail-on error,warning "$deb" 2>&1)"; then
    fail "lintian reports errors or warnings:"$'\n'"$findings"
fi

depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
for package in qt6-qpa-plugins libqt6sql6-sqlite fonts-liberation 'libqt6widgets6(t64)?' 'libqt6sql6(t64)?'; do
    names_package "$depends" "$package" || fail "Depends lacks $package: $depends"
done
for package in libqt6sql6-psql libqt6sql6-odbc; do
    names_package "$recommends" "$package" || fail "Recommends lacks $package: $recommends"
    names_package "$depends" "$package" && fail "$package is a dependency, not a recommendation"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/TivrakTransferGridCol"
entry="$root/usr/share/applications/$app_id.desktop"
[ -x "$program" ] || fail "no program at /usr/bin/TivrakTransferGridCol"
bash "$here/check_optimised_build.sh" "$program" "$debug_deb" "$version" || fail "not an optimised build"

[ -f "$entry" ] || { echo "FAIL: no desktop entry" >&2; exit 1; }

validation="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate complains: $validation"

icon="$(sed -n 's/^Icon=//p' "$entry")"
[ "$icon" = "$app_id" ] || fail "the entry's icon is '$icon'"
theme="$root/usr/share/icons/hicolor"
grep -q '<svg' "$theme/scalable/apps/$icon.svg" 2>/dev/null || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png="$theme/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
    elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
        fail "the ${size}x${size} icon is $(png_size "$png")"
    fi
done

docs="$root/usr/share/doc/$app_id"
[ "$(zcat "$docs/changelog.gz" 2>/dev/null | head -1 | cut -d' ' -f1-2)" = "$app_id ($version)" ] ||
    fail "changelog.gz does not begin with version $version"
[[ "$(head -1 "$docs/copyright" 2>/dev/null)" == "Format: "*/copyright-format/1.0/ ]] ||
    fail "the copyright file is not machine-readable"
manual_header="$(zcat "$root/usr/share/man/man1/TivrakTransferGridCol.1.gz" 2>/dev/null | grep '^\.TH ' || true)"
[[ "$manual_header" == *"\"TivrakTransferGridCol $version\""* ]] ||
    fail "no manual page TivrakTransferGridCol(1) of version $version"

# Start the program as a desktop does, from the entry's Exec line, with the unpacked root first on
# the search path, in a home and session of its own; wait for the reminder box.
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
if ! PATH="$root/usr/bin:$PATH" bash "$here/../isolated_env.sh" --display 1280x1024 -- \
    bash "$here/first_window.sh" "$exec_line" "HUSK HUSK HUSK" "$program"; then
    fail "the program started from '$exec_line' showed no reminder box"
fi

# The user guide and its pictures, and F1 in the packaged program opening that guide.
guide="$root/usr/share/$app_id/hjelp/brukerveiledning.html"
for file in "$guide" "$(dirname "$guide")"/{dialog-{disconnected,connected,transferred},journal-window}.png; do
    [ -s "$file" ] || fail "no $file"
done
if ! PATH="$root/usr/bin:$PATH" bash "$here/../isolated_env.sh" --display 1280x1024 -- \
    bash "$here/help_key.sh" "$exec_line" "$guide"; then
    fail "F1 in the program started from '$exec_line' did not open the user guide"
fi

# The journal window, started from its own entry.
journal_program="$root/usr/bin/TivrakTransferJournal"
journal_entry="$root/usr/share/applications/tivraktransferjournal.desktop"
[ -x "$journal_program" ] || fail "no program at /usr/bin/TivrakTransferJournal"
[ -s "$root/usr/share/man/man1/TivrakTransferJournal.1.gz" ] ||
    fail "no manual page TivrakTransferJournal(1)"
if [ ! -f "$journal_entry" ]; then
    fail "no desktop entry for the journal window"
else
    validation="$(desktop-file-validate "$journal_entry" 2>&1)" ||
        fail "desktop-file-validate: $validation"
    [ -z "$validation" ] || fail "desktop-file-validate complains: $validation"
    journal_exec="$(sed -n 's/^Exec=//p' "$journal_entry")"
    if ! PATH="$root/usr/bin:$PATH" bash "$here/../isolated_env.sh" --display 1280x1024 -- \
        bash "$here/first_window.sh" "$journal_exec" "Overføringsjournal" "$journal_program"; then
        fail "the journal window started from '$journal_exec' did not show"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "Package $(basename "$deb") checked"
