#!/usr/bin/env bash
# A long run of the fuzz targets: long-run.sh BUILD RUNS WORKERS [TARGET...]
# For instance: bash fuzz/long-run.sh build-fuzz 1000000 6
# Each target (all of them when none is named) runs RUNS executions in all,
# spread over WORKERS processes with seeds of their own that share one corpus
# in BUILD/fuzz-long/<target>/corpus. That corpus starts from the seeds in the
# tree, which stay as they are, and is kept for the next long run. A finding
# is written to BUILD/fuzz-long/<target>/ as crash-* and fails the run; each
# worker's log is worker-N.log there.
set -euo pipefail
build=$(realpath "$1")
runs=$2
workers=$3
shift 3
here=$(dirname "$(realpath "$0")")
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(textfile toroman fromroman chains members rects axisrects)
fi
failed=0
for name in "${targets[@]}"; do
    work=$build/fuzz-long/$name
    mkdir -p "$work/corpus"
    rm -f "$work"/worker-*.log
    pids=()
    for ((worker = 1; worker <= workers; ++worker)); do
        (cd "$work" && exec "$build/tests/fuzz_$name" -seed="$RANDOM$worker" -max_len=4096 -timeout=10 \
            -runs=$(((runs + workers - 1) / workers)) -print_final_stats=1 \
            corpus "$here/corpus/$name" >"worker-$worker.log" 2>&1) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    executions=$(cat "$work"/worker-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
        awk '{ sum += $1 } END { print sum + 0 }')
    findings=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    echo "$name: $executions executions, $findings findings, corpus of $(ls "$work/corpus" | wc -l)"
done
exit $failed
