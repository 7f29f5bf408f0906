#!/usr/bin/env bash
# Times a Slurm job array of batchprograms run --shard, the README's recipe,
# on a cluster of three nodes of two processors each on this machine (the
# cluster test's, in a network namespace of its own), against run -j 6 on
# the machine itself over the same folders of toroman's sample, for arrays
# whose tasks carry more and more folders, and prints the table. Needs root.
#
#   bash bench/cluster.sh [BIN]          BIN: the programs, build/bin by default
#   BENCH_COUNTS="6 600 3000" bash bench/cluster.sh   the folder counts
#   BENCH_REPEATS=5 bash bench/cluster.sh             times of each, 3 by default
#
# The array has 6 tasks of one processor each (-j 1 from SLURM_CPUS_PER_TASK);
# its time runs from sbatch to the last task gone from squeue, polled every
# 20 ms. Each figure is the median of the repeats.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$(cd "${1:-build/bin}" && pwd)
counts=${BENCH_COUNTS:-6 600 3000 12000 30000}
repeats=${BENCH_REPEATS:-3}
tasks=6
source "$root/batchprograms/tests/namespace.sh"
source "$root/batchprograms/tests/slurm.sh"
reason=$(namespace_unavailable munged slurmctld slurmd sbatch squeue sinfo)
if [ -n "$reason" ]; then
    echo "cannot bench: $reason" >&2
    exit 1
fi
own_namespace bp-bench 10.231.0.1 || exit 1
start_cluster "$scratch/slurm" "$namespace" || exit 1
export PATH=$bin:$PATH
cat >"$scratch/array.sh" <<'SCRIPT'
#!/bin/bash
batchprograms run toroman --no-progress -0 --shard "$SLURM_ARRAY_TASK_ID/$1" --resume \
    --report "$2/task-$SLURM_ARRAY_TASK_ID.jsonl" - <"$3" 2>/dev/null
SCRIPT

now() { date +%s.%N; }
median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

echo "| folders | folders a task | array of $tasks tasks s | run -j $tasks s | array / run |"
echo "|---|---|---|---|---|"
for count in $counts; do
    jobs=$scratch/jobs-$count
    mkdir -p "$jobs"
    (cd "$jobs" && for number in $(seq 1 "$count"); do
        mkdir "f$number" && cp "$root/examples/toroman/input.txt" "f$number/"
    done && printf '%s\0' f* >"$scratch/list-$count")
    arrays=()
    runs=()
    for repeat in $(seq 1 "$repeats"); do
        rm -rf "$scratch/reports"
        mkdir "$scratch/reports"
        start=$(now)
        job=$(ns sbatch --parsable --chdir="$jobs" --output=/dev/null \
            --array=0-$((tasks - 1)) --cpus-per-task=1 "$scratch/array.sh" $tasks "$scratch/reports" \
            "$scratch/list-$count")
        while ! job_ended "$job"; do sleep 0.02; done
        arrays+=("$(echo "$(now) - $start" | bc)")
        [ "$(cat "$scratch"/reports/*.jsonl | grep -c '"ok"')" = "$count" ] ||
            echo "the array of $count folders did not run each once" >&2
        start=$(now)
        (cd "$jobs" && batchprograms run toroman -j $tasks --no-progress -0 --report "$scratch/one.jsonl" - \
            <"$scratch/list-$count" 2>/dev/null)
        runs+=("$(echo "$(now) - $start" | bc)")
    done
    array=$(printf '%s\n' "${arrays[@]}" | median)
    run=$(printf '%s\n' "${runs[@]}" | median)
    printf '| %d | %d | %.2f | %.2f | %.1f |\n' "$count" $((count / tasks)) "$array" "$run" \
        "$(echo "$array / $run" | bc -l)"
    rm -rf "$jobs"
done
