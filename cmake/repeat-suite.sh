#!/usr/bin/env bash
# Runs a built suite again and again, as many tests at once as the machine has
# cores, and counts the runs that failed and the tests that failed in them:
#
#   bash cmake/repeat-suite.sh PRESET COUNT [CTEST OPTION...]
#
# A test that fails by chance (a file two tests share, a race, a slow start)
# shows up over many runs, not in one. The log of each failed run is kept and
# named; the exit code is 1 when any run failed.
set -u
cd "$(dirname "$0")/.." || exit 1
if [ $# -lt 2 ]; then
    echo "usage: bash cmake/repeat-suite.sh PRESET COUNT [CTEST OPTION...]" >&2
    exit 2
fi
preset=$1
count=$2
shift 2
logs=$(mktemp -d)
failedRuns=0
for run in $(seq "$count"); do
    if ctest --preset "$preset" -j "$(nproc)" "$@" >"$logs/run-$run.log" 2>&1; then
        rm "$logs/run-$run.log"
    else
        failedRuns=$((failedRuns + 1))
        echo "run $run of $count failed: $logs/run-$run.log"
    fi
done
echo "$failedRuns of $count runs of the $preset suite failed"
if [ $failedRuns = 0 ]; then
    rmdir "$logs"
    exit 0
fi
echo "runs failed in, by test:"
# CTest's closing list names each failed test as "<number> - <name> (<why>)".
sed -n 's/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$logs"/run-*.log | sort | uniq -c | sort -rn
exit 1
