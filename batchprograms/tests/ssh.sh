#!/usr/bin/env bash
# The README's recipe for machines reached by ssh: GNU parallel hands blocks
# of the list to batchprograms run on each machine, -j 1 a machine, with
# --retries, against real sshd servers: ssh.sh BIN SOURCE [CROSSCOMPILING]
# Two sshd servers listen on addresses of their own in a network namespace
# of the test's own, with host keys, a user key and a pid file of their own
# in its scratch folder; a third machine of the list is down. Every block
# must run once somewhere, the one given to the machine that is down on
# another; report --expect then names the bad folders alone, and every
# output.txt is that of a direct run. Skips (77) where namespaces, sshd or
# GNU parallel are not there.
set -u
bin=$(cd "$1" && pwd)
source "$2/batchprograms/tests/namespace.sh"
source "$2/batchprograms/tests/sshd.sh"
if [ "${3:-}" = TRUE ]; then
    echo "skipped: a cross build's programs do not run on this machine"
    exit 77
fi
reason=$(namespace_unavailable ssh ssh-keygen parallel)
[ -z "$reason" ] && [ ! -x /usr/sbin/sshd ] && reason="sshd is not installed"
if [ -n "$reason" ]; then
    echo "skipped: $reason"
    exit 77
fi

failed=0
fail() {
    echo "$*"
    failed=1
}
if ! own_namespace bp-ssh 10.232.0.1; then
    echo "skipped: no network namespace can be made here"
    exit 77
fi
# Two servers. Not in a subshell, which would keep the pid files from the
# trap.
start_sshd_servers "$scratch" "$namespace" 2 >"$scratch/why" || {
    fail "$(cat "$scratch/why")"
    exit 1
}

# 600 folders, two bad; their direct runs in a copy are what every run must
# give.
jobs=$scratch/jobs
mkdir -p "$jobs"
for number in $(seq 1 600); do
    mkdir "$jobs/f$number"
    printf '%d\r\n' "$number" >"$jobs/f$number/input.txt"
done
cp -r "$jobs" "$scratch/direct"
(cd "$scratch/direct" && printf '%s\0' f* | xargs -0 -P 8 -I{} sh -c 'cd "$1" && "$2/toroman"' sh {} "$bin")
printf 'x\r\n' >"$jobs/f17/input.txt"
printf 'x\r\n' >"$jobs/f444/input.txt"
printf "$jobs/%s\\n" $(cd "$jobs" && echo f*) >"$scratch/list"

# The recipe: -j 1 a machine, since batchprograms run takes the machine's
# processors itself (without -j parallel asks each machine for its own
# first); --retries 3 gives a block another machine when its ssh fails
# (255); exit 1 of run, folders that failed, is its verdict and no reason to
# run the block again. 10.232.0.3 is down.
cd "$scratch" || exit 1
# The client, which notes each machine that it is asked to reach.
cat >"$scratch/ssh" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$scratch/reached"
exec ssh -F "$scratch/ssh_config" "\$@"
SCRIPT
chmod +x "$scratch/ssh"
ns parallel --ssh "$scratch/ssh" --pipe -N 50 -j 1 --retries 3 --joblog "$scratch/joblog" \
    --sshlogin 10.232.0.1,10.232.0.2,10.232.0.3 \
    "$bin/batchprograms run toroman --no-progress --resume --report $scratch/report-{#}.jsonl - || [ \$? = 1 ]" \
    <"$scratch/list" >"$scratch/parallel.out" 2>&1
code=$?
[ "$code" = 0 ] || fail "parallel: exit status $code: $(tail -5 "$scratch/parallel.out")"
# Parallel starts a block on each machine at once: the one that is down
# failed it, and the block ran on another.
grep -q '^10\.232\.0\.3 ' "$scratch/reached" ||
    fail "parallel: no block went to the machine that is down: $(head -3 "$scratch/reached" | cut -c1-200)"
[ "$(ls "$scratch"/report-*.jsonl | wc -l)" = 12 ] || fail "parallel: $(ls "$scratch"/report-*.jsonl | wc -l) reports, expected 12"
"$bin/batchprograms" report --expect "$scratch/list" "$scratch"/report-*.jsonl >"$scratch/summary"
code=$?
[ "$code" = 1 ] || fail "report --expect: exit status $code, expected 1"
head -1 "$scratch/summary" | grep -qx 'batchprograms report: 598 ok, 2 failed, 0 held, 0 not run' ||
    fail "report --expect: $(cat "$scratch/summary")"
[ "$("$bin/batchprograms" report --failed --expect "$scratch/list" "$scratch"/report-*.jsonl | sort)" = \
    "$(printf '%s\n' "$jobs/f17" "$jobs/f444")" ] || fail "report --failed does not list the two bad folders alone"
twice=$(cat "$scratch"/report-*.jsonl | grep -o '^{"folder":"[^"]*"' | sort | uniq -d)
[ -z "$twice" ] || fail "folders run twice: $(echo "$twice" | head -3)"
cp "$scratch/direct/f17/input.txt" "$jobs/f17/input.txt"
cp "$scratch/direct/f444/input.txt" "$jobs/f444/input.txt"
"$bin/batchprograms" report --failed --expect "$scratch/list" "$scratch"/report-*.jsonl |
    "$bin/batchprograms" run toroman --no-progress --report "$scratch/again.jsonl" - 2>/dev/null
diff -r "$scratch/direct" "$jobs" >"$scratch/differences" ||
    fail "outputs that differ from a direct run: $(head -5 "$scratch/differences")"
exit $failed
