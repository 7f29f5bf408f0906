#!/usr/bin/env bash
# Builds the programs and runs each on its sample input in examples/<program>/,
# printing the output. The samples are copied, so examples/ stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
for sample in examples/*/input.txt; do
    program=$(basename "$(dirname "$sample")")
    work=$(mktemp -d)
    cp "$sample" "$work/input.txt"
    echo "== $program"
    echo "-- input.txt"
    cat "$sample"
    echo "-- output.txt"
    status=0
    (cd "$work" && "$root/build/bin/$program") || status=$?
    [ -f "$work/output.txt" ] && cat "$work/output.txt"
    [ "$status" = 0 ] || echo "(exit code $status)"
    rm -rf "$work"
done
