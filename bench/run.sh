#!/usr/bin/env bash
# Times each program on its heaviest legal input against the I/O floor of the
# same run and prints the table. Needs what the build needs; strace, gdb and
# python3 add columns when they are there.
#
#   bash bench/run.sh            the whole table, about two minutes
#   BENCH_SECONDS=1 bash bench/run.sh   less time on each workload, noisier
#   BENCH_ONLY=chains bash bench/run.sh the workloads whose names match
#
# Everything lands in build-bench/ (BENCH_BUILD to move it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BENCH_BUILD:-$root/build-bench}
seconds=${BENCH_SECONDS:-6}
python_seconds=${BENCH_PYTHON_SECONDS:-3}
only=${BENCH_ONLY:-}

# The programs as the default preset builds them, without the tests.
cmake --preset default -B "$build/programs" -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build/programs" --target chains rects axisrects toroman fromroman members >/dev/null
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/programs/CMakeCache.txt")
cmake -S bench -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build/tools" >/dev/null
read -r -a floor_compiler <"$build/tools/floor-compiler.txt"
bin=$build/programs/bin
tools=$build/tools

python=
if command -v python3 >/dev/null; then
    # The interpreter itself, not a wrapper script that starts it.
    python=$(python3 -c 'import sys; print(sys.executable)')
fi
have_strace=no
command -v strace >/dev/null && have_strace=yes
have_gdb=no
command -v gdb >/dev/null && have_gdb=yes

# name program passes goal input-recipe
workloads=(
    "toroman typical|toroman|1|1.10|printf '1994\r\n'"
    "fromroman typical|fromroman|1|1.10|printf 'MMMDCCCLXXXVIII\r\n'"
    "chains 3277 lines|chains|2|-|$tools/generate chains 3277"
    "chains 16384 lines|chains|2|-|$tools/generate chains 16384"
    "chains 32767 lines|chains|2|1.50|$tools/generate chains 32767"
    "chains 32767 plain|chains|2|1.50|$tools/generate plain-chains 32767"
    "rects 100 equal|rects|1|1.20|$tools/generate equal 100"
    "rects 10x10 grid|rects|1|1.15|$tools/generate grid 10"
    "axisrects 100 equal|axisrects|1|-|$tools/generate equal 100"
    "axisrects 10x10 grid|axisrects|1|-|$tools/generate grid 10"
    "members 500 items|members|2|-|$tools/generate members 500"
    "members 2500 items|members|2|-|$tools/generate members 2500"
    "members 5000 items|members|2|1.20|$tools/generate members 5000"
)
memory_goal=2048

# The system calls of one run, and those that can allocate memory after the
# first open of a file, when the start-up is over.
syscalls() {
    local directory=$1
    shift
    local trace=$directory/trace.txt
    (cd "$directory" && strace -qq -o "$trace" "$@" >/dev/null)
    local total allocations
    total=$(grep -c -v '^+++' "$trace" || true)
    allocations=$(awk '/^open(at)?\(/ { opened = 1 } opened && /^(brk|mmap|munmap|mremap|sbrk)\(/ { n++ } END { print n + 0 }' "$trace")
    rm -f "$trace"
    echo "$total $allocations"
}

# The allocator calls made once main is reached, counted by breakpoints. The
# dollar names are gdb's own variables.
# shellcheck disable=SC2016
heap_calls() {
    local directory=$1 program=$2
    {
        printf '%s\n' 'set pagination off' 'set confirm off' 'break main' 'run >/dev/null' 'set $calls = 0'
        for allocator in malloc calloc realloc posix_memalign aligned_alloc; do
            printf '%s\n' "break $allocator" commands silent 'set $calls = $calls + 1' continue end
        done
        printf '%s\n' continue 'printf "calls %d\n", $calls'
    } >"$directory/heap.gdb"
    (cd "$directory" && gdb -q -batch -nx -x heap.gdb "$program" 2>/dev/null) | sed -n 's/^calls //p' | tail -1
    rm -f "$directory/heap.gdb"
}

echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1), $(uname -sr)"
echo "Compiler: $("$compiler" --version | head -1)"
echo "Load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each workload: alternating pairs of program and floor runs for ${seconds} s (at least 21 pairs); medians."
echo

header="%-21s %9s %8s %5s %8s %8s %6s %5s %12s %5s %5s %7s\n"
# shellcheck disable=SC2059
printf "$header" "workload" "input" "output" "pairs" "program" "floor" "ratio" "goal" "ratio IQR" "peak" "heap" "python"
# shellcheck disable=SC2059
printf "$header" "" "bytes" "bytes" "" "ms" "ms" "" "" "" "KiB" "calls" "ratio"
declare -A program_ms floor_ms
failed=0
for workload in "${workloads[@]}"; do
    IFS='|' read -r name program passes goal recipe <<<"$workload"
    [[ "$name" =~ $only ]] || continue
    directory=$build/workloads/${name// /-}
    rm -rf "$directory"
    mkdir -p "$directory"
    eval "$recipe" >"$directory/input.txt"
    (cd "$directory" && "$bin/$program" >/dev/null)
    cp "$directory/output.txt" "$directory/expected.txt"
    "${floor_compiler[@]}" "-DFLOOR_OUTPUT=\"$directory/expected.txt\"" bench/floor.cpp -o "$directory/floor"

    timing=$("$tools/pairs" 21 "$seconds" "$directory" "$bin/$program" -- "$directory/floor" "$passes")
    read -r p_ms f_ms ratio low high p_peak _ pair_count _ <<<"$timing"
    program_ms[$name]=$p_ms
    floor_ms[$name]=$f_ms
    (cd "$directory" && "$bin/$program" >/dev/null)
    cmp -s "$directory/output.txt" "$directory/expected.txt" || {
        echo "$name: the output changed between runs" >&2
        exit 1
    }

    calls=n/a
    if [ "$have_gdb" = yes ]; then
        calls=$(heap_calls "$directory" "$bin/$program")
        [ -n "$calls" ] || calls=n/a
    fi

    python_ratio=n/a
    if [ -n "$python" ]; then
        (cd "$directory" && "$python" "$root/bench/python/$program.py")
        same=yes
        cmp -s "$directory/output.txt" "$directory/expected.txt" || same=no
        timing=$("$tools/pairs" 3 "$python_seconds" "$directory" "$python" "$root/bench/python/$program.py" -- \
            "$directory/floor" "$passes")
        read -r _ _ python_ratio _ <<<"$timing"
        [ "$same" = yes ] || python_ratio="$python_ratio(differs)"
    fi

    mark=
    if [ "$goal" != - ] && awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
        mark='*'
        failed=1
    fi
    if [ "$p_peak" -gt "$memory_goal" ]; then
        mark='*'
        failed=1
    fi
    [ "$calls" = n/a ] || [ "$calls" = 0 ] || {
        mark='*'
        failed=1
    }
    # shellcheck disable=SC2059
    printf "$header" "$name" "$(stat -c %s "$directory/input.txt")" "$(stat -c %s "$directory/expected.txt")" \
        "$pair_count" "$(awk -v t="$p_ms" 'BEGIN { printf "%.3f", t / 1000 }')" \
        "$(awk -v t="$f_ms" 'BEGIN { printf "%.3f", t / 1000 }')" \
        "$ratio$mark" "$goal" "$low-$high" "$p_peak" "$calls" "$python_ratio"

    if [ "$have_strace" = yes ]; then
        read -r p_calls p_alloc <<<"$(syscalls "$directory" "$bin/$program")"
        read -r f_calls _ <<<"$(syscalls "$directory" "$directory/floor" "$passes")"
        syscall_lines+=("$(printf "%-22s %9s %9s %9s" "$name" "$p_calls" "$f_calls" "$p_alloc")")
    fi
done

echo
echo "Growth with the work (program and floor, ms; the last column is the cost of one more line or item):"
growth() {
    local label=$1 unit=$2 tenth=$3 half=$4 full=$5 n_tenth=$6 n_full=$7
    [ -n "${program_ms[$tenth]:-}" ] && [ -n "${program_ms[$half]:-}" ] && [ -n "${program_ms[$full]:-}" ] || return 0
    awk -v l="$label" -v u="$unit" -v a="${program_ms[$tenth]}" -v b="${program_ms[$half]}" \
        -v c="${program_ms[$full]}" -v fa="${floor_ms[$tenth]}" -v fb="${floor_ms[$half]}" \
        -v fc="${floor_ms[$full]}" -v na="$n_tenth" -v nc="$n_full" 'BEGIN {
        printf "  %-8s tenth %8.3f / %8.3f   half %8.3f / %8.3f   all %8.3f / %8.3f   %6.3f / %6.3f us per %s\n",
            l, a / 1000, fa / 1000, b / 1000, fb / 1000, c / 1000, fc / 1000, (c - a) / (nc - na), (fc - fa) / (nc - na), u
    }'
}
growth chains line "chains 3277 lines" "chains 16384 lines" "chains 32767 lines" 3277 32767
growth members item "members 500 items" "members 2500 items" "members 5000 items" 500 5000

if [ "$have_strace" = yes ]; then
    echo
    echo "System calls of one run (strace), and those of the program that could allocate after its first open:"
    printf "%-22s %9s %9s %9s\n" "workload" "program" "floor" "allocs"
    printf "%s\n" "${syscall_lines[@]+"${syscall_lines[@]}"}"
fi
echo
echo "Load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ratio: median over pairs of program time / floor time; goal: the most it may be; ratio IQR: the"
echo "lower and upper quartile of the pairs' ratios, the spread around the median; peak: the"
echo "program's peak resident memory (goal ${memory_goal} KiB); heap calls: allocator calls after main"
echo "starts (gdb); python: a plain Python version's time / floor time. * marks a missed goal."
exit "$failed"
