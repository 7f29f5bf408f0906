#!/usr/bin/env bash
# The README's Slurm recipe on a real cluster of three slurmd nodes on this
# machine: cluster.sh BIN SOURCE [CROSSCOMPILING]
# munged, slurmctld and three slurmd run in a network namespace of the test's
# own, with their files in its scratch folder. An array of tasks runs
# batchprograms run --shard over 3000 folders, a few bad and, where run has
# --timeout, one that hangs; one task is cancelled in the middle of its share
# and requeued, and continues with --resume. The shares must be those of the
# hash rule, disjoint and complete, no folder run twice, report --expect 1;
# then a second array over report --failed -0, after the bad folders are
# fixed, makes report --expect 0, and every output.txt is that of a direct
# run. Skips (77) where namespaces or Slurm are not there.
set -u
bin=$(cd "$1" && pwd)
source "$2/batchprograms/tests/namespace.sh"
source "$2/batchprograms/tests/slurm.sh"
if [ "${3:-}" = TRUE ]; then
    echo "skipped: a cross build's programs do not run on this machine's nodes"
    exit 77
fi

reason=$(namespace_unavailable munged slurmctld slurmd sbatch squeue scontrol scancel sinfo)
if [ -n "$reason" ]; then
    echo "skipped: $reason"
    exit 77
fi

failed=0
fail() {
    echo "$*"
    failed=1
}
if ! own_namespace bp-cluster 10.231.0.1; then
    echo "skipped: no network namespace can be made here"
    exit 77
fi

# The cluster, its files under the scratch folder.
slurm=$scratch/slurm
# Not in a subshell, which would keep the pid files from the trap.
start_cluster "$slurm" "$namespace" >"$scratch/why" || {
    fail "$(cat "$scratch/why")"
    tail -n 20 "$slurm"/log/*.log
    exit 1
}

# The state of a job or array task in any state, or nothing.
state_of() {
    ns squeue -h -t all -j "$1" -o %T 2>/dev/null | head -1
}
# Waits for the whole job to end; false after the bound.
wait_job() {
    wait_for "$2" job_ended "$1" || {
        fail "job $1 has not ended after $2 s: $(ns squeue -j "$1" 2>&1)"
        return 1
    }
}

# The share of a name under the rule of --shard: the 64-bit FNV-1a hash of
# its bytes modulo the count, in bash's signed 64-bit arithmetic, the modulo
# taken of the hash as unsigned.
share_of() {
    local name=$1 count=$2 hash=-3750763034362895579 index byte
    for ((index = 0; index < ${#name}; ++index)); do
        printf -v byte %d "'${name:index:1}"
        hash=$(((hash ^ byte) * 1099511628211))
    done
    echo $(((((hash >> 1) & 0x7FFFFFFFFFFFFFFF) % count * 2 + (hash & 1)) % count))
}

# The folders: 3000 numbers for toroman; their direct runs in a copy are the
# outputs every run must give.
jobs=$scratch/jobs
mkdir -p "$jobs" && cd "$jobs" || exit 1
total=3000
for number in $(seq 1 $total); do
    name=$(printf 'f%04d' "$number")
    mkdir "$name"
    printf '%d\r\n' "$number" >"$name/input.txt"
done
printf '%s\0' f* >"$scratch/list"
cp -r "$jobs" "$scratch/direct"
(cd "$scratch/direct" && printf '%s\0' f* | xargs -0 -P 8 -I{} sh -c 'cd "$1" && "$2/toroman"' sh {} "$bin")
tasks=6
share_list=$scratch/shares
for name in f*; do
    echo "$(share_of "$name" $tasks) $name"
done >"$share_list"
# A few bad folders; the gate, a FIFO that holds its run until the test
# writes to it, in the middle of its task's share; where run has --timeout,
# a folder that hangs (a FIFO that no one writes), in another share.
bad=(f0100 f0777 f1234 f2500 f2999)
for name in "${bad[@]}"; do printf 'x\r\n' >"$name/input.txt"; done
gate=f1500
gate_task=$(share_of $gate $tasks)
rm "$gate/input.txt" && mkfifo "$gate/input.txt"
timeout_option=()
hang=
if "$bin/batchprograms" run --help | grep -q -- --timeout; then
    timeout_option=(--timeout 10)
    for hang in f2000 f2001 f2002 f2003 f2004 f2005 f2006; do
        [ "$(share_of $hang $tasks)" != "$gate_task" ] && break
    done
    rm "$hang/input.txt" && mkfifo "$hang/input.txt"
else
    echo "run has no --timeout yet: no folder that hangs"
fi

# The README's script: the share of this task of N, N given, never taken
# from SLURM_ARRAY_TASK_COUNT; a requeued task resumes its own report. exec,
# so that Slurm's signals reach run itself: a shell in between dies at
# SIGTERM, and Slurm's process tracking loses run and its runs with it.
cat >"$scratch/array.sh" <<'SCRIPT'
#!/bin/bash
# array.sh N LIST REPORTS [OPTION...]
count=$1 list=$2 reports=$3
shift 3
mkdir -p "$reports"
exec batchprograms run toroman --no-progress -0 "$@" --shard "$SLURM_ARRAY_TASK_ID/$count" --resume \
    --report "$reports/task-$SLURM_ARRAY_TASK_ID.jsonl" - <"$list"
SCRIPT
mkdir "$scratch/out"
export PATH=$bin:$PATH
submit() {
    ns sbatch --parsable --requeue --open-mode=append --chdir="$jobs" --output="$scratch/out/%A_%a.out" "$@"
}
# One processor a task, so that each runs one folder at a time (-j from
# SLURM_CPUS_PER_TASK) and the gate holds the rest of its share.
job=$(submit --array=0-$((tasks - 1)) --cpus-per-task=1 "$scratch/array.sh" $tasks "$scratch/list" \
    "$scratch/reports" "${timeout_option[@]}")
[ -n "$job" ] || {
    fail "sbatch gave no job"
    exit 1
}
gate_report=$scratch/reports/task-$gate_task.jsonl
before_gate=$(awk -v task="$gate_task" -v gate=$gate '$1 == task && $2 == gate { exit } $1 == task { ++count } END { print count + 0 }' "$share_list")
share_size=$(awk -v task="$gate_task" '$1 == task' "$share_list" | wc -l)
at_gate() {
    [ -f "$gate_report" ] && [ "$(wc -l <"$gate_report")" -ge "$before_gate" ]
}
wait_for 60 at_gate || fail "the gate's task did not reach the gate in 60 s: $(ns squeue -j "$job" 2>&1)"
# Cancelled with the gate's run in flight: Slurm sends SIGTERM, and SIGKILL
# after KillWait (5 s) to a task that has not ended by then; either way the
# report holds every folder that ended, and the gate's run ended none.
ns scancel "$job"_"$gate_task"
cancelled() {
    case $(state_of "$job"_"$gate_task") in PENDING | RUNNING | COMPLETING | "") return 1 ;; esac
}
wait_for 30 cancelled || fail "the cancelled task did not end in 30 s: $(state_of "$job"_"$gate_task")"
# Slurm calls the task cancelled before its processes end (by SIGKILL after
# KillWait when SIGTERM does not end them): wait for them, found by the job
# id in their environment, so that no run of the cancelled task is left when
# the requeued one starts.
raw_job=$(ns squeue -h -t all -j "$job"_"$gate_task" -o %A)
gone() {
    local pid
    for pid in $(ip netns pids "$namespace"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "SLURM_JOB_ID=$raw_job" && return 1
    done
    return 0
}
wait_for 30 gone || fail "the cancelled task's processes are there after 30 s"
lines=$(wc -l <"$gate_report")
[ "$lines" -ge "$before_gate" ] && [ "$lines" -le $((before_gate + 1)) ] && [ "$lines" -lt "$share_size" ] ||
    fail "cancel: the task's report has $lines lines, its share $share_size, $before_gate before the gate"
rm "$gate/input.txt" && printf '1500\r\n' >"$gate/input.txt"
finished() {
    case $(state_of "$job"_"$gate_task") in COMPLETED | FAILED) return 0 ;; esac
    return 1
}
# A node refuses a task requeued within the second of its cancel (the
# credential of the cancel is of that second); it then ends at once without
# running the script, and is requeued again. A run that ends writes its
# summary; the cancelled one may have been ended before it could.
summaries() {
    cat "$scratch"/out/*_"$gate_task".out | grep -c '^batchprograms run: '
}
summaries_before=$(summaries)
for attempt in 1 2 3 4 5; do
    sleep 1.1
    ns scontrol requeue "$job"_"$gate_task" || fail "scontrol requeue failed"
    ns scontrol update JobId="$job"_"$gate_task" StartTime=now || fail "scontrol update StartTime=now failed"
    wait_for 90 finished || fail "the requeued task did not end in 90 s: $(state_of "$job"_"$gate_task")"
    [ "$(summaries)" -gt "$summaries_before" ] && break
done
wait_job "$job" 90

# The shares: each task's report holds its share under the hash rule, in
# the order of the list; together disjoint and complete; no folder run twice
# (a folder run again has only failed lines before its last), with the
# requeued task's lines after the cancel appended to its first.
for task in $(seq 0 $((tasks - 1))); do
    report=$scratch/reports/task-$task.jsonl
    sed -E 's/^\{"folder":"([^"]*)".*/\1/' "$report" | awk '!seen[$0]++' >"$scratch/ran-$task"
    awk -v task="$task" '$1 == task { print $2 }' "$share_list" >"$scratch/share-$task"
    cmp -s "$scratch/ran-$task" "$scratch/share-$task" ||
        fail "task $task: its report's folders are not its share: $(diff "$scratch/share-$task" "$scratch/ran-$task" | head -5)"
    twice=$(awk '{ folder = $0; sub(/^\{"folder":"/, "", folder); sub(/".*/, "", folder) }
        ok[folder] { print folder } /"status":"ok"/ { ok[folder] = 1 }' "$report")
    [ -z "$twice" ] && continue
    fail "task $task: run again after an ok line: $twice"
done
sort "$scratch"/ran-* | uniq -d >"$scratch/doubles"
[ -s "$scratch/doubles" ] && fail "shares: folders in two tasks: $(head -3 "$scratch/doubles")"
cmp -s <(sort "$scratch"/ran-*) <(tr "\0" "\n" <"$scratch/list" | sort) || fail "shares: the tasks do not cover the list"
[ "$(summaries)" -gt "$summaries_before" ] || fail "the requeued task did not run"

# The join: the bad folders (and the hanging one) failed, no folder not run.
expected_failed=$(printf '%s\n' "${bad[@]}" $hang | sort)
reports=("$scratch"/reports/task-*.jsonl)
batchprograms report -0 --expect "$scratch/list" "${reports[@]}" >"$scratch/summary"
code=$?
[ "$code" = 1 ] || fail "report --expect after the first array: exit status $code, expected 1"
failures=$(printf '%s\n' "${bad[@]}" $hang | grep -c .)
head -1 "$scratch/summary" | grep -qx "batchprograms report: $((total - failures)) ok, $failures failed, 0 held, 0 not run" ||
    fail "report --expect after the first array: $(cat "$scratch/summary")"
batchprograms report --failed -0 --expect "$scratch/list" "${reports[@]}" >"$scratch/again"
[ "$(tr '\0' '\n' <"$scratch/again" | sort)" = "$expected_failed" ] ||
    fail "report --failed: $(tr '\0' ' ' <"$scratch/again" | head -c 300), expected $(echo $expected_failed)"

# Fixed, and run again as a second array over report --failed -0.
for name in "${bad[@]}" $hang; do
    rm "$name/input.txt" && cp "$scratch/direct/$name/input.txt" "$name/input.txt"
done
# The same tasks' shares of the shorter list, appended to their reports.
lines_before=$(cat "${reports[@]}" | wc -l)
second=$(submit --array=0-$((tasks - 1)) --cpus-per-task=2 "$scratch/array.sh" $tasks "$scratch/again" \
    "$scratch/reports")
wait_job "$second" 90
batchprograms report -0 --expect "$scratch/list" "${reports[@]}" >"$scratch/summary"
code=$?
[ "$code" = 0 ] || fail "report --expect after the second array: exit status $code, expected 0: $(cat "$scratch/summary")"
head -1 "$scratch/summary" | grep -qx "batchprograms report: $total ok, 0 failed, 0 held, 0 not run" ||
    fail "report --expect after the second array: $(cat "$scratch/summary")"
ran=$(($(cat "${reports[@]}" | wc -l) - lines_before))
[ "$ran" = "$failures" ] || fail "the second array ran $ran folders, expected $failures"

# Every output.txt is that of a direct run.
diff -r "$scratch/direct" "$jobs" >"$scratch/differences" ||
    fail "outputs that differ from a direct run: $(head -5 "$scratch/differences")"
if [ "$failed" != 0 ]; then
    tail -n 5 "$scratch"/out/*.out | head -c 3000
    tail -20 "$slurm/log/slurmctld.log"
fi
exit $failed
