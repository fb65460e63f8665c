#!/usr/bin/env bash
# Runs every test program of a build whole, as one process: once in its own order and once shuffled.
#
# CTest gives each test a process of its own, which hides what one test leaves behind for the next:
# descriptors inherited by children, ports in TIME_WAIT, registries that were not emptied. Here the tests
# of a program share one process, as a user's own runner would have them. The runs go in parallel; the
# shuffle's seed is printed, and SEED=<n> repeats it. A run that is not done after LIMIT seconds has hung,
# and is ended with its children.
#
#   tests/run-whole.sh build/release
set -uo pipefail

build=${1:?usage: run-whole.sh BUILD_DIR}
seed=${SEED:-$((RANDOM % 99999 + 1))}
jobs=${JOBS:-$(nproc)}
limit=${LIMIT:-1200}
logs=$build/whole # each run's whole output, kept for reading
rm -rf "$logs" && mkdir -p "$logs"

programs=()
for program in "$build"/tests/test-*; do
    [[ -f $program && -x $program ]] && programs+=("$program")
done
if ((${#programs[@]} == 0)); then
    echo "run-whole: no test programs in $build/tests" >&2
    exit 1
fi

echo "Running ${#programs[@]} test programs whole, in their own order and shuffled with seed $seed"

# One line per run: the program and its order. Each writes its log and, on failure, a mark beside it that
# says how it ended.
for program in "${programs[@]}"; do
    printf '%s default\n%s shuffled\n' "$program" "$program"
done | SEED=$seed LOGS=$logs LIMIT=$limit xargs -P "$jobs" -L 1 bash -c '
    program=$0 order=$1
    log="$LOGS/$(basename "$program").$order"
    flags=()
    [[ $order == shuffled ]] && flags=(--gtest_shuffle "--gtest_random_seed=$SEED")
    status=0
    timeout --kill-after=10 "$LIMIT" "$program" "${flags[@]}" >"$log" 2>&1 || status=$?
    if ((status == 124)); then
        echo "hung: ended after $LIMIT seconds" >"$log.failed"
    elif ((status > 128)); then
        echo "ended by signal $((status - 128))" >"$log.failed"
    elif ((status != 0)); then
        echo "exit status $status" >"$log.failed"
    fi
    echo "  $(basename "$program") ($order): $(tail -n 50 "$log" | grep -o "[0-9]* tests\? from [0-9]* test suites\? ran.*" | tail -n 1)$([[ -e $log.failed ]] && echo " FAILED, $(cat "$log.failed")")"
'

failed=0
for mark in "$logs"/*.failed; do
    [[ -e $mark ]] || continue
    failed=$((failed + 1))
    log=${mark%.failed}
    echo
    echo "=== $(basename "$log") failed ($(cat "$mark")); its failures and last lines:"
    grep -E '^\[  FAILED  \]|Failure$' "$log" | head -n 40
    tail -n 20 "$log"
done

runs=$((${#programs[@]} * 2))
echo "whole: $((runs - failed)) passed, $failed failed"
((failed == 0))
