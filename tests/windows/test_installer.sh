#!/usr/bin/env bash
# Checks the Windows installer (argument 1) of the project's version (argument 2) under Wine, in a
# Wine prefix and X server of its own (run through isolated_wine.sh --display ... --host):
# - it installs silently (/S): the program with its version resource and icon, the DLLs and
#   plugins it loads, the licence texts, a Start-menu entry and an entry in "Apps & features";
# - the installed program, started from its Start-menu entry and driven from the keyboard: the
#   backup reminder, a connect to a sample client that the installed sample_data.exe made, both
#   lookups and a confirmed transfer, with the rows checked in the client's files afterwards, and
#   its window placement read back from Wine's registry; a picture of the dialog and of each box on
#   the way (KVORRA_WINDOWS_PICTURES, by default windows-pictures/ in the current folder);
# - the journal window, started from its Start-menu entry, with a picture of it on the journal of
#   that transfer, and ending when closed;
# - it uninstalls silently, taking its files and its entries with it.
set -euo pipefail
[ -z "${TRACE_INSTALLER_TEST:-}" ] || set -x
installer="$1" version="$2"
wine=/usr/lib/wine/wine64
app=TivrakTransferGridCol
program_files="$WINEPREFIX/drive_c/Program Files/$app"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app"
placement_key="HKCU\\Software\\VB and VBA Program Settings\\$app\\wsize"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$app"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

registry_value() { "$wine" reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }

# The strings of the program's version record: UTF-16 text in its version resource.
version_string() { wrestool -x --raw --type=version "$1" | strings -el | grep -A1 -x "$2" | tail -1; }

# Waits for a window whose title matches, then gives it the keyboard.
focus_window() {
    local window
    window="$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1)" || return 1
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

# A picture of the window whose title matches, as <name>.png in $pictures: the dialog and its
# boxes as Windows draws them here.
pictures="${KVORRA_WINDOWS_PICTURES:-$PWD/windows-pictures}"
mkdir -p "$pictures"
picture() {
    local window
    window="$(xdotool search --onlyvisible --name "$1" | head -1)" &&
        xwd -silent -id "$window" | xwdtopnm 2> /dev/null | pnmtopng > "$pictures/$2.png" &&
        [ -s "$pictures/$2.png" ] || fail "no picture of the window '$1'"
}

# Starts the program a Start-menu entry (argument 1, the shortcut's name) points to, as a click on
# it does: through the shell, which reads the shortcut's target, arguments and working folder.
# Prints the id of a process that lasts as long as the program.
start_from_menu() {
    "$wine" start /wait /unix "$start_menu/$1.lnk" > /dev/null 2>&1 &
    echo $!
}

# Waits up to a minute for process $1, the program started from the entry $2, to end.
expect_closed() {
    timeout 60 tail --pid="$1" -f /dev/null ||
        fail "the program of the Start-menu entry $2 did not close"
}

# Waits for the prefix's processes to end once the program of the Start-menu entry $1 has ended
# (expect_closed). Now and then, under Wine with Mesa's software OpenGL, a program's Unix process
# stays after its Windows process has ended, with only the GL driver's threads waiting; that
# remnant is said and ended after a minute rather than left to stop the test for good.
settle_wine() {
    timeout 60 /usr/lib/wine/wineserver -w && return
    echo "NOTE: a Wine process was left a minute after $1 ended; ending it" >&2
    /usr/lib/wine/wineserver -k || true
    /usr/lib/wine/wineserver -w || true
}

press() { xdotool key --delay 100 "$@"; }
type_text() { xdotool type --delay 50 "$1"; }

sql() { sqlite3 -batch -noheader "$1" "$2"; }

# 1. The silent install.
"$wine" "$installer" /S
/usr/lib/wine/wineserver -w
exe="$program_files/$app.exe"
[ -f "$exe" ] || { echo "FAIL: nothing installed at $program_files" >&2; exit 1; }
for file in sample_data.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Sql.dll sqlite3.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    sqldrivers/qsqlite.dll sqldrivers/qsqlodbc.dll licences/THIRD-PARTY.txt \
    licences/Qt-LGPL-3.0.txt licences/Qt-GPL-3.0.txt licences/SQLite-copyright.txt \
    licences/GCC-runtime-copyright.txt licences/mingw-w64-copyright.txt \
    hjelp/brukerveiledning.html hjelp/dialog-disconnected.png hjelp/dialog-connected.png \
    hjelp/dialog-transferred.png hjelp/journal-window.png; do
    [ -f "$program_files/$file" ] || fail "the installer did not install $file"
done
[ "$(version_string "$exe" FileVersion)" = "$version" ] || fail "FileVersion is not $version"
[ "$(version_string "$exe" ProductVersion)" = "$version" ] || fail "ProductVersion is not $version"
[ "$(version_string "$exe" ProductName)" = "$app" ] || fail "ProductName is not $app"
icon_sizes="$(wrestool -x --type=14 "$exe" > "$HOME/icon.ico" && icotool -l "$HOME/icon.ico")" ||
    fail "the program has no icon"
grep -q 'width=256' <<<"$icon_sizes" || fail "the program's icon has no 256-pixel image"
[[ "$(registry_value "$uninstall_key" UninstallString)" == *Uninstall.exe* ]] ||
    fail "no uninstaller registered under $uninstall_key"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
    fail "Apps & features shows another version than $version"
[ -f "$start_menu/$app.lnk" ] || fail "no Start-menu entry"
[ -f "$program_files/TivrakTransferJournal.exe" ] || fail "no journal window program"
[ -f "$start_menu/TivrakTransferJournal.lnk" ] || fail "no Start-menu entry for the journal window"

# 2. The installed program on a sample client.
"$wine" "$program_files/sample_data.exe" --client 1001 --year 2026 --payroll 200 --invoice 60
data="$(dirname "$(find "$WINEPREFIX/drive_c/users" -name 'client-1001-year-2026.sqlite' | head -1)")"
year_file="$data/client-1001-year-2026.sqlite"
client_file="$data/client-1001.sqlite"
[ -f "$year_file" ] || { echo "FAIL: sample_data.exe made no client" >&2; exit 1; }
# The setting with the most payroll transactions moves to another setting of id 100 or above.
from="$(sql "$year_file" "SELECT GridColRef FROM TransPayroll WHERE GridColRef >= 100
                          GROUP BY GridColRef ORDER BY COUNT(*) DESC LIMIT 1")"
to="$(sql "$client_file" "SELECT id FROM Payroll WHERE id >= 100 AND id <> $from LIMIT 1")"
count() { sql "$year_file" "SELECT COUNT(*) FROM $1 WHERE GridColRef = $2"; }
payroll_before=$(($(count TransPayroll "$from") + $(count TransPayroll "$to")))
invoice_before=$(($(count TransInvoice "$from") + $(count TransInvoice "$to")))
total_before="$(sql "$year_file" "SELECT SUM(AmountCents) FROM TransPayroll")"

program="$(start_from_menu "$app")"
dialog='Overf.*ring av l.*nnsinnstilling'
if focus_window 'HUSK HUSK HUSK'; then
    picture 'HUSK HUSK HUSK' reminder
    press Return
    focus_window "$dialog"
    type_text 1001 && press Tab && type_text 2026 && press Tab space
    sleep 3
    press Tab && type_text "$from" && press Tab && type_text "$to" && press Tab
    sleep 2
    picture "$dialog" dialog-connected
    press space
    focus_window 'Vet du hva du gj.*r' && picture 'Vet du hva du gj.*r' confirmation && press alt+j
    sleep 5
    focus_window "$dialog" && picture "$dialog" dialog-transferred && press alt+F4
else
    fail "the program of the Start-menu entry $app showed no backup reminder"
fi
expect_closed "$program" "$app"
settle_wine "$app"

[ "$(count TransPayroll "$from")" = 0 ] || fail "payroll transactions are left on setting $from"
[ "$(count TransInvoice "$from")" = 0 ] || fail "invoice transactions are left on setting $from"
[ "$(count TransPayroll "$to")" = "$payroll_before" ] ||
    fail "setting $to has $(count TransPayroll "$to") payroll transactions, not $payroll_before"
[ "$(count TransInvoice "$to")" = "$invoice_before" ] ||
    fail "setting $to has $(count TransInvoice "$to") invoice transactions, not $invoice_before"
[ "$(sql "$year_file" "SELECT SUM(AmountCents) FROM TransPayroll")" = "$total_before" ] ||
    fail "the payroll amounts changed"
[ "$(sql "$client_file" "SELECT COUNT(*) FROM Payroll WHERE id = $from")" = 1 ] ||
    fail "setting $from was deleted without being asked to"
for edge in left top width height; do
    [ -n "$(registry_value "$placement_key" "$edge")" ] || fail "no '$edge' under $placement_key"
done

# 3. The journal window from its Start-menu entry, on the journal of the transfer above.
program="$(start_from_menu TivrakTransferJournal)"
journal_window='Overf.*ringsjournal'
if focus_window "$journal_window"; then
    sleep 2
    picture "$journal_window" journal-window
    press alt+F4
else
    fail "the program of the Start-menu entry TivrakTransferJournal showed no journal window"
fi
expect_closed "$program" TivrakTransferJournal
settle_wine TivrakTransferJournal

# 4. The silent uninstall.
"$wine" "$program_files/Uninstall.exe" /S
/usr/lib/wine/wineserver -w
[ ! -e "$exe" ] && [ ! -e "$program_files/Qt6Core.dll" ] || fail "the uninstaller left the program"
"$wine" reg query "$uninstall_key" > /dev/null 2>&1 && fail "the uninstall entry is still there"
[ ! -e "$start_menu/$app.lnk" ] || fail "the Start-menu entry is still there"
[ ! -e "$start_menu/TivrakTransferJournal.lnk" ] ||
    fail "the journal window's Start-menu entry is still there"

[ "$failures" -eq 0 ] || exit 1
echo "Installer $(basename "$installer") checked"
