#!/usr/bin/env bash
# Coverage as a map of what the tests reach: bash coverage/run.sh [BUILD]
# Builds the whole suite with g++ --coverage in BUILD (build-coverage by
# default), runs every CTest test once, and prints the line and branch figures
# of common/ and of each program's folder, test code left out. The map, line
# by line, is BUILD/coverage/index.html. Needs gcovr (Debian: apt-get install
# gcovr). JOBS sets how many tests run at once.
set -euo pipefail
# The figures come from gcovr at the end: without it the build would be wasted.
for tool in gcovr gcov; do
    if ! command -v "$tool" >/dev/null; then
        echo "coverage/run.sh needs $tool: apt-get install -y gcovr (gcov comes with g++)" >&2
        exit 1
    fi
done
root=$(dirname "$(realpath "$0")")/..
root=$(realpath "$root")
build=$(realpath -m "${1:-$root/build-coverage}")
jobs=${JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS=--coverage -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build" -j "$jobs"
find "$build" -name '*.gcda' -delete
mkdir -p "$build/coverage"
# A failing test still leaves its counts; the figures are printed either way.
# Under a file size limit of 1024 bytes a program cannot write its counts
# whole and would spoil them for every other run, so those runs write theirs
# aside, where they are dropped.
limited=output-limit-keeps-whole-blocks
status=0
ctest --test-dir "$build" -j "$jobs" -E "$limited" --output-on-failure >"$build/coverage/ctest.log" 2>&1 ||
    status=$?
GCOV_PREFIX=$build/coverage/dropped ctest --test-dir "$build" -j "$jobs" -R "$limited" --output-on-failure \
    >>"$build/coverage/ctest.log" 2>&1 || status=$?
grep -E 'tests passed|tests failed' "$build/coverage/ctest.log"
# Branches that only an exception or the compiler's own code can take are no
# decision of the program's.
# Only this build's counts are read, whatever other builds lie in the tree.
gcovr -r "$root" --object-directory "$build" --exclude-directories "$build/CMakeFiles" --exclude '.*/tests/.*' \
    --exclude-throw-branches --exclude-unreachable-branches --json "$build/coverage/all.json" \
    --html-details "$build/coverage/index.html" "$build"
# gcovr replaces its output file rather than writing into it, so the
# summary's report goes to a file of the build, never to a device.
for folder in common chains rectangles roman members; do
    echo "$folder/"
    gcovr -r "$root" --add-tracefile "$build/coverage/all.json" --filter "$root/$folder/" \
        --print-summary --output "$build/coverage/$folder.txt" | sed 's/^/    /'
done
# Line figures do not show a check that never fails, so the checks that no
# run ended at are listed: each CheckIO whose call always returned. Runs that
# cannot write their counts (no free handle, a file size limit, a keyboard
# break, another user) are not among them.
echo "checks at which no test ends a run:"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
find "$build" -name '*.gcda' -not -path '*/tests/*' -not -path '*/coverage/*' | while read -r counts; do
    (cd "$scratch" && gcov -b -c -o "$(dirname "$counts")" "$counts" >/dev/null 2>&1) || true
done
for report in "$scratch"/*.gcov; do
    awk -v root="$root/" '
        NR == 1 { source = $0; sub(/.*Source:/, "", source); sub(root, "", source) }
        /^ *[0-9#-]+\*?:/ { split($0, part, ":"); count = part[1] + 0; line = part[2] + 0; text = $0 }
        /^call/ && text ~ /CheckIO\(\)|ReadPoints\(/ && $4 + 0 == count && count > 0 {
            print "    " source ":" line
        }' "$report"
done | sort -t: -k1,1 -k2n
exit $status
