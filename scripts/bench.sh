#!/usr/bin/env bash
# Sets up, builds (Release, in build-bench/) and runs every benchmark, and writes the figures with
# the machine they were taken on to bench/RESULTS.md. Each figure is a ratio to a baseline timed in
# the same run on an identical copy of the data. Takes a few minutes.
#
#   scripts/bench.sh                  the full run
#   scripts/bench.sh --tiny --build-dir DIR --output FILE
#                                     a run of seconds on tiny data with the programs already
#                                     built in DIR (the test suite's check that it still runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

tiny=false
build="$root/build-bench"
output="$root/bench/RESULTS.md"
while [ $# -gt 0 ]; do
    case "$1" in
    --tiny) tiny=true ;;
    --build-dir) build="$2"; shift ;;
    --output) output="$2"; shift ;;
    *) echo "usage: $0 [--tiny] [--build-dir DIR] [--output FILE]" >&2; exit 2 ;;
    esac
    shift
done

client=1001
year=2026
if $tiny; then
    payroll=3000 invoice=600 settings=30 heavy=300 rounds=1 keystrokes=20 startup_rounds=1
    conversion_rounds=1 journal_entries=2000 journal_files=10 journal_megabytes=2
else
    payroll=1000000 invoice=200000 settings=500 heavy=100000 rounds=9 keystrokes=4000
    startup_rounds=15 conversion_rounds=9 journal_entries=100000 journal_files=200
    journal_megabytes=500
    "$root/scripts/setup.sh" bench
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVORRA_BENCH=ON > /dev/null
    cmake --build "$build" --parallel "$(nproc)" \
        --target sample_data bench_database bench_startup bench_conversions bench_journal
fi

# Everything the run makes lives in one temporary folder, the settings store included; the
# PostgreSQL server is a private one, stopped however the run ends.
work="$(mktemp -d)"
cleanup() {
    bash "$root/scripts/pg-test-server.sh" stop "$work/pg" || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

sample=("$build/tools/sample_data/sample_data" --client "$client" --year "$year"
    --payroll "$payroll" --invoice "$invoice" --settings "$settings" --heavy "$heavy" --seed 1)
echo "Making the data: $payroll payroll and $invoice invoice transactions, $settings settings"
"${sample[@]}" --folder "$work/sqlite" > /dev/null

bash "$root/scripts/pg-test-server.sh" start "$work/pg" > /dev/null
set -a
# shellcheck disable=SC1091
. "$work/pg/server.env"
set +a
psql -q -d postgres -c "CREATE DATABASE bench_base" > /dev/null
"${sample[@]}" --driver QPSQL --host "$PGHOST" --port "$PGPORT" --database bench_base \
    --user "$PGUSER" > /dev/null

bin="$build/bench"
database=("$bin/bench_database" --client "$client" --year "$year" --rounds "$rounds"
    --keystrokes "$keystrokes")
rows="$work/rows.md"
echo "Timing the transfer and the lookups on SQLite"
"${database[@]}" --sqlite "$work/sqlite" >> "$rows"
echo "Timing the transfer and the lookups on PostgreSQL"
"${database[@]}" --postgres bench_base >> "$rows"
echo "Timing the start-up"
"$bin/bench_startup" --rounds "$startup_rounds" >> "$rows"
echo "Timing the conversions"
"$bin/bench_conversions" --rounds "$conversion_rounds" >> "$rows"
echo "Timing the opening of the transfer journal"
"$bin/bench_journal" --entries "$journal_entries" --files "$journal_files" \
    --rounds "$conversion_rounds" --folder-megabytes "$journal_megabytes" >> "$rows"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
compiler=$(c++ --version | head -n 1)
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
postgres=$("$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/postgres" --version)
command="bash scripts/bench.sh"
$tiny && command="bash scripts/bench.sh --tiny"
{
    echo "# Benchmark results"
    echo
    echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') with \`$command\`."
    echo
    echo "Machine: $cpu, $(nproc) cores, $memory; $os; $compiler; Qt $(version libqt6core6);" \
        "SQLite $(version libsqlite3-0); $postgres."
    echo
    echo "Data: client $client, year $year: $payroll payroll and $invoice invoice transactions" \
        "over $settings settings, $heavy of the payroll transactions on one heavy setting. Every" \
        "transfer runs on a fresh copy (a file copy; on PostgreSQL a database made from the base" \
        "as template)."
    echo
    echo "Each figure is the median of runs of the program and of its baseline, taken in" \
        "alternating order; the ratio is program / baseline."
    echo
    echo "| Measurement | Program | Baseline | Ratio | Target |"
    echo "|---|---:|---:|---:|---|"
    cat "$rows"
    cat "$root/bench/results_notes.md"
} > "$output"
echo "Wrote $output"
cat "$rows"
