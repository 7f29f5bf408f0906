#!/usr/bin/env bash
# Builds the programs and the checker alone (no GoogleTest needed) in
# build-programs/ and runs each program on its sample input in
# examples/<program>/, printing the input, the output and whether it matches
# the sample's expected.txt. The samples are copied, so examples/ stays as it
# is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "Building the programs and the checker in build-programs/bin/ (cmake --preset programs, a Release build without the tests) ..."
if ! { cmake --preset programs && cmake --build --preset programs; } >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
echo "Running each program in a scratch folder on a copy of examples/<program>/input.txt:"
failed=0
for sample in examples/*/input.txt; do
    program=$(basename "$(dirname "$sample")")
    work=$(mktemp -d)
    cp "$sample" "$work/input.txt"
    echo
    echo "== $program"
    echo "-- input.txt"
    cat "$sample"
    echo "-- output.txt"
    status=0
    (cd "$work" && "$root/build-programs/bin/$program") || status=$?
    [ -f "$work/output.txt" ] && cat "$work/output.txt"
    [ "$status" = 0 ] || echo "(exit code $status)"
    if cmp -s "$work/output.txt" "examples/$program/expected.txt"; then
        echo "-- matches examples/$program/expected.txt"
    else
        echo "-- differs from examples/$program/expected.txt"
        failed=1
    fi
    rm -rf "$work"
done
exit $failed
