#!/usr/bin/env bash
# Fuzzes one target from its seed corpus: run-fuzz.sh TARGET SEEDS [OPTION...]
# New inputs go to a temporary folder, so the seeds in the tree stay as they
# are; a finding is written to the current folder as crash-* and fails the run.
# Options are libFuzzer's, for instance -runs=20000 or -max_total_time=600.
set -euo pipefail
target=$1
seeds=$2
shift 2
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
"$target" -seed=1 -max_len=4096 -timeout=10 "$@" "$found" "$seeds"
