#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for RUNS executions (default ten million), shared
# by JOBS processes (default one) that share a corpus, each target from its kept seeds in
# fuzz/corpus/<target> plus a working corpus in the build folder, then
# keeps in fuzz/corpus/<target> the hand-made seeds and the fewest found inputs that reach the
# same code, where every test run replays them. Prints executions, speed and findings per
# target; exits 1 when any target found a crash (the input is left in BUILD_DIR/run/<target> as
# crash-*, leak-*, timeout-* or oom-*, its full report beside it as <input>.report.txt).
#   scripts/fuzz-long.sh [BUILD_DIR] [RUNS] [JOBS]
#   TARGETS="fuzz_a fuzz_b" limits the run to those targets; MAX_TIME=S stops each after S seconds.
#   Targets are run one after another; start several copies with different TARGETS to run them
#   side by side.
set -uo pipefail
build=${1:-build/fuzz}
runs=${2:-10000000}
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0

# The largest input worth trying: formats that are small by nature get a small bound, which
# keeps every execution quick; the rest stay at 16 KiB (the mutators rarely need more to reach
# a new branch of a text parser).
max_len_for() {
    case "$1" in
        fuzz_datetext) echo 64 ;;
        fuzz_levellock | fuzz_itemdata) echo 1024 ;;
        fuzz_inputmap | fuzz_script | fuzz_progressimport | fuzz_remoteconfig | fuzz_netdate) echo 4096 ;;
        fuzz_loadmap | fuzz_editormap) echo 4096 ;;  # a board of some fifty balls
        fuzz_importer) echo 8192 ;;
        fuzz_settingsfile) echo 16384 ;;  # thirty-two pages of 512 bytes (seeds *_small_pages.db)
        *) echo 16384 ;;
    esac
}

# The words of the target's format (fuzz/dict/<name>.dict), which the byte mutations splice in.
dict_for() {
    case "$1" in
        fuzz_loadmap | fuzz_editormap | fuzz_mapreader) echo map ;;
        fuzz_importer) echo levellist ;;
    esac
}

build=$(cd "$build" && pwd)
for target in "$build"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    if [ -n "${TARGETS:-}" ] && [[ " $TARGETS " != *" $name "* ]]; then continue; fi
    seeds="$root/fuzz/corpus/$name"
    work="$build/corpus/$name"
    # Each target runs in a folder of its own: findings and the job logs of -jobs land there.
    run="$build/run/$name"
    rm -rf "$run"
    mkdir -p "$seeds" "$work" "$run"
    log="$run/fuzz.log"
    maxlen=$(max_len_for "$name")
    options=()
    # Each job makes its own share of the executions.
    per_job=$(( (runs + jobs - 1) / jobs ))
    [ "$jobs" -gt 1 ] && options=(-jobs="$jobs" -workers="$jobs")
    [ -n "${MAX_TIME:-}" ] && options+=(-max_total_time="$MAX_TIME")
    words=$(dict_for "$name")
    [ -n "$words" ] && options+=(-dict="$root/fuzz/dict/$words.dict")
    started=$(date +%s.%N)
    # No allocation stacks while fuzzing: recording one costs more than many a whole input, and a
    # finding is run again below with them, for its full report.
    ( cd "$run" && ASAN_OPTIONS=detect_leaks=0:malloc_context_size=0 "$target" -runs="$per_job" "${options[@]}" \
        -max_len="$maxlen" -timeout=10 -detect_leaks=0 -print_final_stats=1 "$work" "$seeds" ) >"$log" 2>&1
    rc=$?
    seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}')
    # With -jobs each job has a log of its own, and the main log repeats their figures.
    logs=("$run"/fuzz-*.log)
    [ -e "${logs[0]}" ] || logs=("$log")
    execs=$(cat "${logs[@]}" | grep 'stat::number_of_executed_units' | awk '{s+=$2} END {print s+0}')
    speed=$(awk -v n="$execs" -v s="$seconds" 'BEGIN {printf "%d", (s > 0 ? n / s : 0)}')
    findings=$(ls "$run" | grep -c -E '^(crash|leak|timeout|oom)-')
    for found in $(ls "$run" | grep -E '^(crash|leak|timeout|oom)-'); do
        ( cd "$run" && ASAN_OPTIONS=detect_leaks=0 timeout 60 "$target" -timeout=10 "$found" ) >"$run/$found.report.txt" 2>&1
    done
    # Minimise: the hand-made seeds (named in words) stay; of the found inputs (named by their
    # SHA-1) about as few as it takes to reach the same edges (a greedy set cover).
    fresh="$run/min"
    mkdir -p "$fresh"
    find "$seeds" -maxdepth 1 -type f -regextype posix-extended -not -regex '.*/[0-9a-f]{40}' -exec cp {} "$fresh"/ \;
    if ( cd "$run" && ASAN_OPTIONS=detect_leaks=0 "$target" -set_cover_merge=1 -use_counters=0 -max_len="$maxlen" "$fresh" "$seeds" "$work" ) \
        >"$run/merge.txt" 2>&1; then
        find "$seeds" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
        find "$fresh" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -exec cp {} "$seeds"/ \;
    fi
    rm -rf "$fresh"
    echo "$name: $execs executions, $speed per second over $seconds s, exit $rc, $findings findings, $(ls "$seeds" | wc -l) seeds kept ($(cat "$seeds"/* | wc -c) bytes)"
    [ "$rc" -eq 0 ] || status=1
done
exit $status
