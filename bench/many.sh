#!/usr/bin/env bash
# Times batchprograms run over many folders against a bare posix_spawn loop
# (bench/spawnloop.cpp: the same program, the folder set in the child,
# nothing else) and against xargs -P with a shell per folder, and prints the
# table. The goals: run, with its report, at most 1.10 of the bare loop and
# at most 0.60 of xargs; run --check at most 1.5 of run without it on chains'
# heavy files (toroman's row is printed against no goal). The heaviest file
# holds lines longer than the 255 characters that chains reads, a warning that
# would hold every folder, so the check's rows run on the same file with its
# lines cut to those 255 characters, which passes the check.
#
#   bash bench/many.sh              3000 folders of toroman's sample and 300
#                                   of chains' heaviest file, at -j 1 and -j 4
#   BENCH_PAIRS=21 bash bench/many.sh   more pairs of each, 11 by default
#
# Each pair runs run (run --check in the rows versus run) and the other
# command once each, the order alternating
# from one pair to the next, so that both orders count alike; the ratio is the
# median of the pairs' ratios. Everything lands in build-bench/ (BENCH_BUILD to
# move it). Exit status 1 when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BENCH_BUILD:-$root/build-bench}
pairs=${BENCH_PAIRS:-11}
bare_goal=1.10
xargs_goal=0.60
check_goal=1.5

cmake --preset default -B "$build/programs" -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build/programs" --target toroman chains batchprograms >/dev/null
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/programs/CMakeCache.txt")
cmake -S bench -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build/tools" >/dev/null
bin=$build/programs/bin
tools=$build/tools

# name program folders xargs-goal check-goal compared-with input-recipe. On
# chains' heaviest file a run's own work is most of the time, so even the
# bare loop takes about 0.8 of xargs: that goal is toroman's, where the shell
# costs more than the run. The check's goal is the heavy file's, where
# reading the file is most of the check.
workloads=(
    "toroman sample|toroman|3000|$xargs_goal|-|bare xargs run|cat $root/examples/toroman/input.txt"
    "chains 32767 lines|chains|300|-|-|bare xargs|$tools/generate chains 32767"
    "chains 32767 of 255|chains|300|-|$check_goal|run|$tools/generate chains 32767 | LC_ALL=C sed -E 's/^(.{255}).*\r\$/\1\r/'"
)

# The seconds one command takes, run in the workload's folder.
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

median() {
    sort -g | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

run_command() { "$bin/batchprograms" run "$program" -j "$jobs" --report report.jsonl "${names[@]}"; }
check_command() { "$bin/batchprograms" run "$program" -j "$jobs" --check --report report.jsonl "${names[@]}"; }
bare_command() { "$tools/spawnloop" "$jobs" "$bin/$program" "${names[@]}"; }
xargs_command() {
    printf '%s\0' "${names[@]}" | PATH=$bin:$PATH xargs -0 -P "$jobs" -n 1 sh -c "cd \"\$1\" && exec $program" sh
}

echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1), $(uname -sr)"
echo "Load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each row: $pairs pairs of run and the other command, alternating which goes first; medians."
echo "The rows versus run time run --check against run without it."
header="%-20s %7s %4s %-6s %9s %9s %7s %11s %5s\n"
# shellcheck disable=SC2059
printf "$header" workload folders jobs versus "run s" "other s" ratio "ratio IQR" goal
missed=0
for workload in "${workloads[@]}"; do
    IFS='|' read -r name program count workload_xargs_goal workload_check_goal others recipe <<<"$workload"
    directory=$build/many/${name// /-}
    rm -rf "$directory"
    mkdir -p "$directory"
    cd "$directory"
    names=()
    for index in $(seq -w 1 "$count"); do
        names+=("f$index")
    done
    mkdir "${names[@]}"
    eval "$recipe" >"${names[0]}/input.txt"
    for folder in "${names[@]:1}"; do
        cp "${names[0]}/input.txt" "$folder/"
    done
    for jobs in 1 4; do
        # Each command once before timing, so that every output.txt exists.
        # Where the check is timed it passes every folder, so that --check
        # runs them all.
        for command in check_command bare_command xargs_command run_command; do
            [ "$command" = check_command ] && [[ $others != *run* ]] && continue
            "$command" >/dev/null 2>&1 || true
            [ "$command" != check_command ] || [ "$(grep -c '"status":"ok"' report.jsonl)" = "$count" ] || {
                echo "$name: run --check did not run every folder ok" >&2
                exit 1
            }
        done
        [ "$(grep -c '"status":"ok"' report.jsonl)" = "$count" ] || {
            echo "$name: run did not run every folder ok" >&2
            exit 1
        }
        for other in $others; do
            first=run_command
            [ "$other" = run ] && first=check_command
            : >"ratios"
            : >"run-times"
            : >"other-times"
            for pair in $(seq 1 "$pairs"); do
                if [ $((pair % 2)) = 1 ]; then
                    run_time=$(seconds "$first")
                    other_time=$(seconds "${other}_command")
                else
                    other_time=$(seconds "${other}_command")
                    run_time=$(seconds "$first")
                fi
                echo "$run_time" >>run-times
                echo "$other_time" >>other-times
                awk -v a="$run_time" -v b="$other_time" 'BEGIN { printf "%.4f\n", a / b }' >>ratios
            done
            ratio=$(median <ratios)
            quartiles=$(sort -g ratios | awk '{ value[NR] = $1 } END { printf "%.2f-%.2f", value[int((NR + 3) / 4)], value[int((3 * NR + 3) / 4)] }')
            goal=$bare_goal
            [ "$other" = xargs ] && goal=$workload_xargs_goal
            [ "$other" = run ] && goal=$workload_check_goal
            mark=
            if [ "$goal" != - ] && awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
                mark='*'
                missed=1
            fi
            # shellcheck disable=SC2059
            printf "$header" "$name" "$count" "$jobs" "$other" "$(median <run-times)" "$(median <other-times)" \
                "$(awk -v r="$ratio" 'BEGIN { printf "%.3f", r }')$mark" "$quartiles" "$goal"
        done
    done
    cd "$root"
done
echo "Load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "run s, other s: median seconds of the whole batch (run s is run --check's in the rows versus run);"
echo "ratio: median over pairs of run / other;"
echo "ratio IQR: the lower and upper quartile of the pairs' ratios. * marks a missed goal."
exit "$missed"
