#!/usr/bin/env bash
# Checks that a packaged program (argument 1) is an optimised build of the version (argument 3):
# its build stamp names that version, a Release or RelWithDebInfo build and optimising flags; it
# carries no debug information of its own; and GCC's own record of the flags of every C++ unit,
# in the debug information that the -dbgsym package (argument 2) holds for the program, shows
# optimisation.
set -euo pipefail
program="$1" debug_deb="$2" version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# Whether a list of compiler flags optimises: its last -O option decides.
optimising() {
    local level
    level="$(grep -oE '(^| )-O[^ ]*' <<<"$1" | tail -1 | tr -d ' ')"
    [[ "$level" =~ ^-O([1-3]|s|fast)?$ ]]
}

stamp="$(readelf -p tivrak_build "$program" 2>/dev/null | sed -n 's/^ *\[ *[0-9a-f]*\] *//p')"
read -r name stamp_version build_type flags <<<"$stamp" || true
[ "$name $stamp_version" = "TivrakTransferGridCol $version" ] ||
    fail "the build stamp '$stamp' is not of TivrakTransferGridCol $version"
[[ "$build_type" =~ ^(Release|RelWithDebInfo)$ ]] || fail "the build stamp names a '$build_type' build"
{ optimising "$flags" && [[ " $flags " == *" -DNDEBUG "* ]]; } ||
    fail "the build stamp's flags '$flags' do not optimise, or keep assertions"

readelf -S "$program" | grep -q '\.debug_info' && fail "the program carries its debug information"

build_id="$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')"
dpkg-deb -x "$debug_deb" "$work"
debug_file="$work/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
if [ -z "$build_id" ] || [ ! -f "$debug_file" ]; then
    fail "the -dbgsym package holds no debug information for build id '$build_id'"
    exit 1
fi
producers="$(readelf --debug-dump=info --dwarf-depth=1 "$debug_file" 2>/dev/null |
    grep DW_AT_producer | grep -o 'GNU C++.*' | sort -u || true)"
[ -n "$producers" ] || fail "the debug information records no C++ unit"
while read -r producer; do
    [ -z "$producer" ] || optimising "$producer" || fail "a unit was compiled without optimisation: $producer"
done <<<"$producers"
exit "$status"
