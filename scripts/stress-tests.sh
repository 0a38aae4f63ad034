#!/usr/bin/env bash
# Runs the test suite of a build folder on a loaded machine: eight CPU hogs beside `ctest -j 16`,
# a number of rounds (default 5). Stops at the first round that fails and names its failed tests.
#
#   scripts/stress-tests.sh <build folder> [rounds] [further ctest arguments, e.g. -L integration]
#
# HOGS and JOBS override the number of hogs (8) and of parallel tests (16). Each round's ctest
# output is kept in <build folder>/stress/round-<n>.log.
set -u

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <build folder> [rounds] [ctest arguments...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
rounds=5
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    rounds=$1
    shift
fi
hogs=${HOGS:-8}
jobs=${JOBS:-16}
logs="$build/stress"
mkdir -p "$logs"

hog_pids=()
stop_hogs() {
    for pid in "${hog_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${hog_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    hog_pids=()
}
trap stop_hogs EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$hogs"); do
    yes >/dev/null &
    hog_pids+=($!)
done
echo "stress: $hogs CPU hogs, ctest -j $jobs, $rounds rounds in $build"

for round in $(seq "$rounds"); do
    log="$logs/round-$round.log"
    started=$(date +%s)
    ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" >"$log" 2>&1
    status=$?
    summary=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1)
    echo "round $round/$rounds: ${summary:-no summary} ($(( $(date +%s) - started )) s)"
    if [ $status -ne 0 ]; then
        echo "round $round failed; failed tests:"
        sed -n '/The following tests FAILED:/,$p' "$log" | sed '1d' | grep -E '^[[:space:]]*[0-9]+ - ' \
            || echo "  (none listed: see $log)"
        echo "full output: $log"
        exit 1
    fi
done
echo "stress: all $rounds rounds passed"
