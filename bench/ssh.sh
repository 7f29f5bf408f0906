#!/usr/bin/env bash
# Times the README's GNU parallel recipe for machines reached by ssh, with
# -j 1 and without -j (when parallel first asks each machine for its
# processors), against two sshd servers of the ssh test on this machine, in
# a network namespace of its own, and prints the table. Needs root.
#
#   bash bench/ssh.sh [BIN]          BIN: the programs, build/bin by default
#   BENCH_REPEATS=5 bash bench/ssh.sh   times of each, 3 by default
#
# 600 folders of toroman's sample in blocks of 100; each figure is the median
# of the repeats.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$(cd "${1:-build/bin}" && pwd)
repeats=${BENCH_REPEATS:-3}
source "$root/batchprograms/tests/namespace.sh"
source "$root/batchprograms/tests/sshd.sh"
reason=$(namespace_unavailable ssh ssh-keygen parallel bc)
if [ -n "$reason" ]; then
    echo "cannot bench: $reason" >&2
    exit 1
fi
own_namespace bp-bench-ssh 10.232.0.1 || exit 1
start_sshd_servers "$scratch" "$namespace" 2 || exit 1
mkdir "$scratch/jobs"
for number in $(seq 1 600); do
    mkdir "$scratch/jobs/f$number" && cp "$root/examples/toroman/input.txt" "$scratch/jobs/f$number/"
done
printf "$scratch/jobs/%s\\n" $(cd "$scratch/jobs" && echo f*) >"$scratch/list"
cat >"$scratch/ssh" <<SCRIPT
#!/bin/sh
exec ssh -F "$scratch/ssh_config" "\$@"
SCRIPT
chmod +x "$scratch/ssh"

now() { date +%s.%N; }
median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

echo "| parallel | 600 folders, 6 blocks, 2 machines s |"
echo "|---|---|"
for option in "-j 1" ""; do
    times=()
    for repeat in $(seq 1 "$repeats"); do
        rm -f "$scratch"/report-*.jsonl
        start=$(now)
        # shellcheck disable=SC2086
        ns parallel --ssh "$scratch/ssh" --pipe -N 100 $option --retries 3 \
            --sshlogin 10.232.0.1,10.232.0.2 \
            "$bin/batchprograms run toroman --no-progress --resume --report $scratch/report-{#}.jsonl - || [ \$? = 1 ]" \
            <"$scratch/list" >/dev/null 2>&1
        times+=("$(echo "$(now) - $start" | bc)")
        [ "$(cat "$scratch"/report-*.jsonl | grep -c '"ok"')" = 600 ] || echo "not every folder ran once" >&2
    done
    printf '| %s | %.2f |\n' "${option:-no -j}" "$(printf '%s\n' "${times[@]}" | median)"
done
