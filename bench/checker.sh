#!/usr/bin/env bash
# Times batchprograms check against the program it checks, on each program's
# heaviest legal input, and prints the table. The goal: the checker within
# 1.5 times the program's own time.
#
#   bash bench/checker.sh               every workload, 6 s of pairs each
#   BENCH_SECONDS=2 bash bench/checker.sh
#   BENCH_ONLY=members bash bench/checker.sh
#
# Pairs alternate which of the two runs first, so both orders count alike.
# Everything lands in build-bench/ (BENCH_BUILD to move it). Exit status 1
# when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${BENCH_SECONDS:-6}
only=${BENCH_ONLY:-}
goal=1.50

cmake --preset default -B "$build/programs" -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build/programs" --target chains rects axisrects toroman fromroman members batchprograms >/dev/null
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/programs/CMakeCache.txt")
cmake -S bench -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build/tools" >/dev/null
bin=$build/programs/bin
tools=$build/tools

# name program input-recipe, the inputs of bench/run.sh
workloads=(
    "toroman typical|toroman|printf '1994\r\n'"
    "fromroman typical|fromroman|printf 'MMMDCCCLXXXVIII\r\n'"
    "chains 32767 lines|chains|$tools/generate chains 32767"
    "chains 32767 plain|chains|$tools/generate plain-chains 32767"
    "rects 100 equal|rects|$tools/generate equal 100"
    "rects 10x10 grid|rects|$tools/generate grid 10"
    "axisrects 100 equal|axisrects|$tools/generate equal 100"
    "axisrects 10x10 grid|axisrects|$tools/generate grid 10"
    "members 5000 items|members|$tools/generate members 5000"
)

header="%-22s %9s %10s %10s %7s %11s %5s %9s %s\n"
echo "Each workload: alternating pairs of checker and program runs for ${seconds} s (at least 21 pairs); medians."
printf "$header" workload input check_ms program_ms ratio "ratio IQR" goal "peak KiB" reports
missed=0
for workload in "${workloads[@]}"; do
    IFS='|' read -r name program recipe <<<"$workload"
    [[ "$name" =~ $only ]] || continue
    directory=$build/checker/${name// /-}
    rm -rf "$directory"
    mkdir -p "$directory"
    eval "$recipe" >"$directory/input.txt"
    # A heavy input may draw warnings (lines over 255 characters): the
    # checker's status for it is what each of its runs must end with. The
    # pipeline fails either way (grep counts none, or the checker reports), so
    # the count alone gives that status.
    reports=$(cd "$directory" && "$bin/batchprograms" check "$program" | grep -c ': \(warning\|error\): ') || true
    [ "$reports" = 0 ] && status=0 || status=1
    timing=$(PAIRS_FIRST_STATUS=$status "$tools/pairs" 21 "$seconds" "$directory" "$bin/batchprograms" check "$program" -- "$bin/$program")
    read -r c_us p_us ratio low high c_peak _ _ _ <<<"$timing"
    size=$(wc -c <"$directory/input.txt")
    printf "$header" "$name" "$size" "$(awk -v t="$c_us" 'BEGIN { printf "%.3f", t / 1000 }')" \
        "$(awk -v t="$p_us" 'BEGIN { printf "%.3f", t / 1000 }')" "$ratio" "$low-$high" "$goal" "$c_peak" "$reports"
    if awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
        missed=1
    fi
done
echo "ratio: median over pairs of checker time / program time; ratio IQR: its lower and upper quartile;"
echo "peak: the checker's peak resident memory; reports: the lines of problems it prints for the input."
exit $missed
