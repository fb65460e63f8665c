#!/usr/bin/env bash
# Runs the fuzzing harnesses built in build/fuzz, each for FUZZ_SECONDS (60), FUZZ_JOBS (all processors) at a
# time, over its committed seeds in fuzz/seeds/<door>/ and the corpus that earlier runs grew in
# build/fuzz/corpus/<door>/. Prints one line for each harness and fails if any of them found something: a
# crash, a failed check, a sanitizer's report, a leak, a timeout or too much memory. The input of each finding
# stays in build/fuzz/findings/<door>/, the whole output in build/fuzz/logs/<door>.log.
#
#     fuzz/run.sh [door...]        every harness if none is named
#
# FUZZ_KEEP_GOING=1 runs each harness in libFuzzer's fork mode, which notes a finding and goes on: for long
# runs over faults that are known and not yet mended.
#
# Memory is bounded on purpose: no input may make a harness hold more than FUZZ_RSS_MB (2048) or allocate
# more than FUZZ_MALLOC_MB (512) in one block, which is more than a valid input of the harnesses' sizes
# needs, so that a claimed size which the input does not back is found. A JPEG file is the exception: a few
# bytes can rightly claim a picture of gigabytes (a valid progressive file of 26,663 bytes, 14,720 x 14,720,
# decodes to 650 MB), so its harness loads only pictures that need at most 256 MB, and checks itself that a
# load takes no more than the picture needs and that a Huffman-coded file holds a bit for each block.
#
# fuzz/<door>.options, where there is one, gives the harness more of libFuzzer's flags, one to a line.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
rss_mb=${FUZZ_RSS_MB:-2048}
malloc_mb=${FUZZ_MALLOC_MB:-512}

# Harnesses of files write each input to a temporary folder: in memory that is ten times quicker.
[ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

finding_names() { ls "$1" 2>/dev/null | grep -E '^(crash|leak|timeout|oom)-' || true; }

# One harness; leaves its line in logs/<door>.summary.
run_one() {
    local door=$1
    local corpus=$build/corpus/$door findings=$build/findings/$door log=$build/logs/$door.log
    mkdir -p "$corpus" "$findings" "$build/logs"
    local seeds=()
    [ -d "$root/fuzz/seeds/$door" ] && seeds=("$root/fuzz/seeds/$door")
    # A harness that ends on a finding leaves its scratch files behind: give it a folder that goes here.
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/vek-fuzz-run-XXXXXX")
    local before status=0 going=()
    [ -n "${FUZZ_KEEP_GOING:-}" ] && going=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
    local options=()
    [ -f "$root/fuzz/$door.options" ] && mapfile -t options < <(grep -v -e '^#' -e '^$' "$root/fuzz/$door.options")
    before=$(finding_names "$findings")
    # Standard output is closed (-close_fd_mask=1): the library's messages about refused input are noise.
    TMPDIR=$scratch "$build/bin/fuzz-$door" -max_total_time="$seconds" -timeout=25 -rss_limit_mb="$rss_mb" \
        -malloc_limit_mb="$malloc_mb" -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${options[@]}" "${going[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    local found execs cov ft
    found=$(comm -13 <(echo "$before") <(finding_names "$findings") | grep -c . || true)
    [ "$status" = 0 ] || [ "$found" != 0 ] || found=1
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | tail -1)
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' "$log" | tail -1)
    printf '%-16s executions %10s  coverage %6s edges %7s features  findings %s\n' "$door" "${execs:-0}" \
        "${cov:-0}" "${ft:-0}" "$found" >"$build/logs/$door.summary"
    [ "$found" = 0 ]
}

if [ "${1:-}" = --one ]; then
    run_one "$2"
    exit
fi

doors=("$@")
if [ ${#doors[@]} = 0 ]; then
    for source in "$root"/fuzz/*.cpp; do
        doors+=("$(basename "$source" .cpp)")
    done
fi
for door in "${doors[@]}"; do
    [ -x "$build/bin/fuzz-$door" ] || { echo "fuzz-$door is not built: run 'make fuzz'" >&2; exit 2; }
    rm -f "$build/logs/$door.summary"
done

status=0
printf '%s\n' "${doors[@]}" | xargs -P "$jobs" -I{} "$0" --one {} || status=1
for door in "${doors[@]}"; do
    cat "$build/logs/$door.summary" 2>/dev/null || echo "$door: no result (see $build/logs/$door.log)"
done
[ "$status" = 0 ] || echo "Findings are in $build/findings/; each one reproduces with: build/fuzz/bin/fuzz-<door> <file>"
exit $status
