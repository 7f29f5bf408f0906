#!/usr/bin/env bash
# Times chains on its heaviest file, and toroman on a typical one, as WASI
# commands under node against the native programs, in alternating pairs of
# runs, and prints the figures: a figure, with no goal.
#
#   bash bench/wasi.sh                    about half a minute
#   BENCH_SECONDS=1 bash bench/wasi.sh    less time on each workload, noisier
#
# Needs what the default and wasm presets need. Everything lands in
# build-bench/ (BENCH_BUILD to move it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${BENCH_SECONDS:-6}

cmake --preset default -B "$build/programs" -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build/programs" --target chains toroman >/dev/null
cmake -S . -B "$build/wasm" -G Ninja --toolchain "$root/cmake/wasi.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build/wasm" --target chains toroman >/dev/null
cmake -S bench -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/tools" >/dev/null
native=$build/programs/bin
wasm=$build/wasm/bin
tools=$build/tools
# The pairs start their commands by path.
node=$(command -v node)

echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1), $(uname -sr)"
echo "Node: $(node --version); load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each workload: alternating pairs of the WASI and the native run for ${seconds} s (at least 21 pairs); medians."
echo
header="%-21s %9s %5s %9s %9s %7s %12s %9s %9s\n"
# shellcheck disable=SC2059
printf "$header" workload input pairs "WASI" native ratio "ratio IQR" "WASI" native
# shellcheck disable=SC2059
printf "$header" "" bytes "" ms ms "" "" "peak KiB" "peak KiB"
for workload in "chains 32767 lines|chains|$tools/generate chains 32767" \
    "toroman typical|toroman|printf '1994\r\n'"; do
    IFS='|' read -r name program recipe <<<"$workload"
    directory=$build/wasi/${name// /-}
    rm -rf "$directory"
    mkdir -p "$directory"
    eval "$recipe" >"$directory/input.txt"
    (cd "$directory" && "$native/$program" && mv output.txt native.txt && "$wasm/$program")
    cmp -s "$directory/output.txt" "$directory/native.txt" || {
        echo "$name: the WASI command writes other bytes than the native program" >&2
        exit 1
    }
    timing=$("$tools/pairs" 21 "$seconds" "$directory" "$node" --no-warnings "$wasm/wasi-run.mjs" "$wasm/$program.wasm" \
        -- "$native/$program")
    read -r w_us n_us ratio low high w_peak n_peak pair_count _ <<<"$timing"
    # shellcheck disable=SC2059
    printf "$header" "$name" "$(stat -c %s "$directory/input.txt")" "$pair_count" \
        "$(awk -v t="$w_us" 'BEGIN { printf "%.2f", t / 1000 }')" "$(awk -v t="$n_us" 'BEGIN { printf "%.2f", t / 1000 }')" \
        "$ratio" "$low-$high" "$w_peak" "$n_peak"
done
