#!/usr/bin/env bash
# Builds the benchmarks, runs them and prints their figures in tables: the
# wall's throughput, the user-interface stalls of the 100-tile wall, the
# table upload on a paced line and the calibrated 3 x 3 wall ideal and coarse.
# Never fails on the figures; fails only when a benchmark cannot run. The
# programs' own outputs are kept in <build>/bench-output/.
#
#   scripts/bench.sh            everything (about 15 minutes)
#   scripts/bench.sh --stalls   the 100-tile stall runs alone (about 7 minutes)
#
# The 100-tile wall runs three times: as today's worst case, the simulated
# wall in the program's own process on every processor, at time scale 0; and
# as on a field-like machine, the program on two processors (TESSALINE_BENCH_CPUS,
# default 0,1) and the wall in a process of its own on the others
# (TESSALINE_BENCH_WALL_CPUS, default the rest), at time scale 0 and at the
# real pacing (TESSALINE_BENCH_PACED_SCALE, default 1).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALINE_BUILD_DIR:-$ROOT/build}"
STALLS_ONLY=0
[[ "${1:-}" == "--stalls" ]] && STALLS_ONLY=1
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" >/dev/null
OUT="$BUILD/bench-output"
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# A paced run outlasts QtTest's own limit for one test function.
export QTEST_FUNCTION_TIMEOUT=7200000

CORES=$(nproc)
PROGRAM_CPUS="${TESSALINE_BENCH_CPUS:-0,1}"
WALL_CPUS="${TESSALINE_BENCH_WALL_CPUS:-2-$((CORES - 1))}"
PACED_SCALE="${TESSALINE_BENCH_PACED_SCALE:-1}"
WALL_SCALE="$BUILD/tests/app/e2e/tst_wall_scale"

if [[ $STALLS_ONLY == 0 ]]; then
    "$BUILD/bench/bench_display_jobs" >"$OUT/display_jobs.txt"
    "$BUILD/bench/bench_lut_upload" >"$OUT/lut_upload.txt"
    "$BUILD/bench/bench_calibration" --path table >"$OUT/calibration.txt"
fi
# The 100-tile runs, "name|output file"; a failed run is reported in the table.
RUNS=("$CORES cores, wall in the same process, time scale 0|wall_scale.txt")
TESSALINE_WALL_TIME_SCALE=0 "$WALL_SCALE" >"$OUT/wall_scale.txt" 2>&1 || true
if (( CORES >= 3 )); then
    TESSALINE_WALL_PROCESS_CPUS="$WALL_CPUS" TESSALINE_WALL_TIME_SCALE=0 \
        taskset -c "$PROGRAM_CPUS" "$WALL_SCALE" >"$OUT/wall_scale_outside_0.txt" 2>&1 || true
    TESSALINE_WALL_PROCESS_CPUS="$WALL_CPUS" TESSALINE_WALL_TIME_SCALE="$PACED_SCALE" \
        taskset -c "$PROGRAM_CPUS" "$WALL_SCALE" >"$OUT/wall_scale_outside_paced.txt" 2>&1 || true
    RUNS+=("2 cores ($PROGRAM_CPUS), wall in its own process ($WALL_CPUS), time scale 0|wall_scale_outside_0.txt"
           "2 cores ($PROGRAM_CPUS), wall in its own process ($WALL_CPUS), time scale $PACED_SCALE|wall_scale_outside_paced.txt")
else
    echo "fewer than 3 cores: no processors left for a wall of its own" >&2
fi

echo "Tessaline benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $CORES cores," \
     "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The stall probe's line: "<label>: whole max X p99 Y; apart from proven
# pauses max X p99 Y; ...; N ticks of 5 ms; pauses proven by ...". Each
# column as "max / p99", the goals checked.
STALL_ROW='
function column(text, name,    found) {
    if (match(text, "(^|; )" name " max [0-9.]+ p99 [0-9.]+")) {
        found = substr(text, RSTART, RLENGTH)
        sub(/.* max /, "", found)
        sub(/ p99 /, " / ", found)
        return found
    }
    return "?"
}
function maximum(cell) { sub(/ \/.*/, "", cell); return cell + 0 }
function stall_row(run, operation, text,    apart, own, met) {
    sub(/^[^:]*: /, "", text)
    # A probe that could not measure says why instead of its figures.
    if (text ~ /^no figures: /) {
        printf "| %s | %s | %s | | | | | | |\n", run, operation, text
        return
    }
    apart = column(text, "apart from proven pauses")
    own = column(text, "own work")
    if (apart == "?" || own == "?")
        met = "?"
    else
        met = (maximum(apart) < 50 ? "met" : "NOT met") " / " (maximum(own) < 25 ? "met" : "NOT met")
    printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", run, operation, column(text, "whole"), apart, \
           column(text, "proven pauses"), column(text, "blocked"), column(text, "processor wait"), own, met
}'
echo "User-interface stalls in ms, each column max / 99th percentile of the 5 ms timer's ticks. Goals: the stall" \
     "apart from proven pauses < 50 ms max; own work < 25 ms in any one piece (the largest piece is own work's max)."
echo
echo "| run | operation | whole | apart from proven pauses | proven pauses | blocked | processor wait | own work | goals (< 50 / < 25) |"
echo "|---|---|---|---|---|---|---|---|---|"
for run in "${RUNS[@]}"; do
    IFS='|' read -r name file <<<"$run"
    awk -v run="$name" "$STALL_ROW"'
/^100-tile wall.*Verify:/ { stall_row(run, "Verify", $0) }
/^100-tile wall.*table upload:/ { stall_row(run, "table upload", $0) }
/^FAIL!/ { failed = failed $0 " " }
END {
    if (failed != "")
        printf "| %s | the test failed: %s | | | | | | | |\n", run, failed
}' "$OUT/$file"
done
if [[ $STALLS_ONLY == 0 ]]; then
    awk "$STALL_ROW"'
/user-interface timer/ { sub(/ \(goal.*/, ""); stall_row("bench_display_jobs, " CORES " cores", "Verify, progress dialog alone", $0) }' \
        CORES="$CORES" "$OUT/display_jobs.txt"
fi
echo
echo "Pauses proven by: $(grep -ho 'pauses proven by [^;]*' "$OUT"/wall_scale*.txt | sort -u | sed 's/pauses proven by //' | paste -sd';')."
echo
echo "Where the largest own-work piece and the longest stalls were (sampled stacks):"
echo
for run in "${RUNS[@]}"; do
    IFS='|' read -r name file <<<"$run"
    awk -v run="$name" '
/^100-tile wall.*Verify:/ { operation = "Verify" }
/^100-tile wall.*table upload:/ { operation = "table upload" }
/^  (largest own-work piece|stall):/ { sub(/^  /, ""); printf "- %s, %s, %s\n", run, operation, $0 }' "$OUT/$file"
done
[[ $STALLS_ONLY == 1 ]] && exit 0
echo
echo "| figure | value | goal |"
echo "|---|---|---|"
awk '
/ at once :/ && $1 != "1" { fast = $5; limit = $1 }
/^ +1 at once :/ { slow = $5 }
/speed-up/ { ratio = $2; sub(/,$/, "", ratio); ideal = $7 }
END {
    printf "| wall throughput, 100 displays x 3 Verify jobs | %s at once %s s, 1 at once %s s: %s (ideal %s) | >= 25x |\n", limit, fast, slow, ratio, ideal
}' "$OUT/display_jobs.txt"
awk '
/^ +-?[0-9]+ +[0-9.]+ +[0-9.]+/ {
    printf "| lookup-table upload, 9600-baud chain (%s) | %s s against %s s: %s s on the line for %d bytes both ways + %s s of the protocol'"'"'s pauses (x%s) | at or just above 1.0 |\n", model, $2, $7 + $3, $7, $5 + $6, $3, $8
}
/^lookup-table upload:/ { model = $3 }' "$OUT/lut_upload.txt"
awk '
function header() {
    print "| display | model | result | measurements | white Δx | white Δy | white ΔE00 | luminance error % | worst tone error, 16 greys |"
    print "|---|---|---|---|---|---|---|---|---|"
}
/relative instrument noise/ {
    name = $0; sub(/:.*/, "", name)
    printf "\n3 x 3 wall, lookup-table method (target D65, 200 cd/m², gamma 2.2), %s (relative instrument noise %s):\n\n", name, $NF
    header()
}
/^[0-9]+ +[A-Z]/ { printf "| %s | %s | %s/%s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $4, $5, $6, $7, $8, $11, $9, $10 }
/^wall whites:/ {
    sub(/^wall whites: /, "")
    printf "\nWall uniformity: %s.\n", $0
}
' "$OUT/calibration.txt"
