#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for RUNS executions (default ten million), each
# from its kept seeds in fuzz/corpus/<target> plus a working corpus in the build folder, then
# merges the inputs that reach new code back into fuzz/corpus/<target>, where every test run
# replays them. Prints executions, speed and findings per target; exits 1 when any target found
# a crash (the crashing input is left in the build folder as crash-*).
#   scripts/fuzz-long.sh [BUILD_DIR] [RUNS] [JOBS]
set -uo pipefail
build=${1:-build/fuzz}
runs=${2:-10000000}
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    seeds="$root/fuzz/corpus/$name"
    work="$build/corpus/$name"
    mkdir -p "$seeds" "$work"
    log="$build/$name.log"
    ( cd "$build" && ASAN_OPTIONS=detect_leaks=0 "./$name" -runs="$runs" -jobs="$jobs" -workers="$jobs" \
        -max_len=65536 -timeout=10 -print_final_stats=1 "$work" "$seeds" ) >"$log" 2>&1
    rc=$?
    execs=$(grep -h 'stat::number_of_executed_units' "$log" "$build"/fuzz-*.log 2>/dev/null | awk '{s+=$2} END {print s+0}')
    speed=$(grep -h 'stat::average_exec_per_sec' "$log" 2>/dev/null | tail -1 | awk '{print $2}')
    crashes=$(ls "$build"/crash-* "$build"/leak-* "$build"/timeout-* 2>/dev/null | wc -l)
    ( cd "$build" && ASAN_OPTIONS=detect_leaks=0 "./$name" -merge=1 "$seeds" "$work" ) >/dev/null 2>&1
    echo "$name: $execs executions, ${speed:-?} per second, exit $rc, $crashes findings so far, $(ls "$seeds" | wc -l) seeds kept"
    [ "$rc" -eq 0 ] || status=1
done
exit $status
