#!/usr/bin/env bash
# run --shard and batchprograms report against the real programs of the same
# build:
#   report.sh BIN SUFFIX [LAUNCHER...]
# Shares that cover a list exactly once whatever its order, the default -j
# that Slurm's processors of a task set, and the reports joined: the last
# line counts, the folders of --expect that no report holds, the list of
# --failed fed back to run, reports of two programs refused, and the usage
# errors. Under a launcher (Wine) the cases that need POSIX names or a
# program that is a script are left out.
set -u
source "$(dirname "$0")/folders.sh"
bin=$(cd "$1" && pwd)
suffix=$2
shift 2
launcher=("$@")
batchprograms=("${launcher[@]}" "$bin/batchprograms$suffix")

failed=0
fail() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1


# The folders of a report, one a line, sorted (names here hold no newline).
folders_of() {
    sed -E 's/^\{"folder":"([^"]*)".*/\1/' "$@" | sort
}

# Shares: three tasks given the list each in another order run every folder
# once between them; a share is the same whether the list comes in order,
# reversed or as arguments.
mkdir shards && cd shards || exit 1
# Fewer under Wine, where each run costs the start of a Windows process.
count=300
[ ${#launcher[@]} = 0 ] || count=60
for number in $(seq 1 $count); do folders "job $number"; done
folders bad1 bad2
printf '%s\n' job* bad* >list
sort -r list >reversed
awk 'NR % 2' list >odd
awk 'NR % 2 == 0' list >even
cat even odd >shuffled
for share in 0 1 2; do
    case $share in
    0) order=list ;;
    1) order=reversed ;;
    2) order=shuffled ;;
    esac
    "${batchprograms[@]}" run toroman --shard "$share/3" --report "task-$share.jsonl" - <"$order" 2>err
    code=$?
    [ "$code" = 0 ] || [ "$code" = 1 ] || fail "share $share: exit status $code: $(cat err)"
    "${batchprograms[@]}" run toroman --shard "$share/3" --report "again-$share.jsonl" - <reversed 2>/dev/null
    cmp -s <(folders_of "task-$share.jsonl") <(folders_of "again-$share.jsonl") ||
        fail "share $share: another order of the list gives another share"
    [ "$(wc -l <"task-$share.jsonl")" -gt $((count / 6)) ] ||
        fail "share $share: only $(wc -l <"task-$share.jsonl") of $((count + 2)) folders"
done
cmp -s <(folders_of task-*.jsonl) <(sort list) ||
    fail "shares: the three do not cover the list exactly once: $(folders_of task-*.jsonl | uniq -d | head -3)"
"${batchprograms[@]}" run toroman --shard 2/3 --report arguments.jsonl job* bad* 2>/dev/null
cmp -s <(folders_of arguments.jsonl) <(folders_of task-2.jsonl) ||
    fail "shares: the folders as arguments give another share than the list"
grep -c . task-2.jsonl >count
"${batchprograms[@]}" run toroman --shard 2/3 --progress job* bad* 2>err
grep -q " of $(cat count) done" err || fail "shares: the progress line does not count the share alone: $(tr '\r' '\n' <err | tail -3)"
# The joined reports: every good one ok, the two bad ones failed, exit 1; the list of
# --failed holds them alone.
"${batchprograms[@]}" report --expect list task-0.jsonl task-1.jsonl task-2.jsonl >out 2>err
code=$?
[ "$code" = 1 ] || fail "joined shares: exit status $code, expected 1: $(cat err)"
head -1 out | tr -d '\r' | grep -qx "batchprograms report: $count ok, 2 failed, 0 held, 0 not run" ||
    fail "joined shares: the summary says $(head -1 out)"
"${batchprograms[@]}" report --failed --expect list task-*.jsonl | tr -d '\r' | sort >again
printf 'bad1\nbad2\n' | cmp -s - again || fail "joined shares: --failed lists $(cat again)"
cd ..

# The last line of a folder counts, in the order the reports are given: the
# summary by status and error number, with the meaning and the first failed.
mkdir last && cd last || exit 1
folders good bad
"${batchprograms[@]}" run toroman --report first.jsonl good bad 2>/dev/null
printf '1994\r\n' >bad/input.txt
"${batchprograms[@]}" run toroman --report second.jsonl bad 2>/dev/null
"${batchprograms[@]}" report first.jsonl second.jsonl >out 2>err
code=$?
[ "$code" = 0 ] || fail "last line: the later ok does not count: exit status $code: $(cat out err)"
tr -d '\r' <out | grep -qx 'batchprograms report: 2 ok, 0 failed, 0 held' || fail "last line: the summary says $(cat out)"
"${batchprograms[@]}" report second.jsonl first.jsonl >out 2>err
code=$?
[ "$code" = 1 ] || fail "last line: the later failed does not count: exit status $code"
tr -d '\r' <out | sed -E 's/at [0-9A-F]{4}:[0-9A-F]{4}\./at SSSS:OOOO./' >summary
cat >expected <<'TEXT'
batchprograms report: 1 ok, 1 failed, 0 held
  1 with error 106: a token that is not a number, or a value the program refuses
first failed:
  bad: Runtime error 106 at SSSS:OOOO.
TEXT
cmp -s expected summary || fail "last line: the summary is not run's: $(cat summary)"
# A report of one line and nothing more: a folder that never ran a second
# time stays failed, and a report line of another tool's spelling counts.
printf '{ "seconds": 1, "status" : "ok", "folder" : "b\\u0061d", "exit": 0 }\n' >spelled.jsonl
"${batchprograms[@]}" report first.jsonl spelled.jsonl >out
[ $? = 0 ] || fail "last line: a line spelled by another tool does not count: $(cat out)"
cd ..

# --expect: the folders no report holds are not run, listed by --failed after
# those not ok, ready for run - (lines) and run -0 - (NUL-ended, any name).
mkdir expect && cd expect || exit 1
folders one two bad
printf 'one\ntwo\r\n\nbad\nlost\n' >list
"${batchprograms[@]}" run toroman --report report.jsonl one bad 2>/dev/null
"${batchprograms[@]}" report --expect list report.jsonl >out
code=$?
[ "$code" = 1 ] || fail "expect: exit status $code, expected 1"
tr -d '\r' <out | grep -qx 'batchprograms report: 1 ok, 1 failed, 0 held, 2 not run' || fail "expect: the summary says $(cat out)"
tr -d '\r' <out | grep -qx '  2 in list and in no report, not run' || fail "expect: no line of the folders not run: $(cat out)"
"${batchprograms[@]}" report --failed --expect list report.jsonl | tr -d '\r' >again
printf 'bad\ntwo\nlost\n' | cmp -s - again || fail "expect: --failed lists $(cat -A again)"
printf '%s\0' one two bad lost >list0
"${batchprograms[@]}" report --failed -0 --expect list0 report.jsonl >again0
printf '%s\0' bad two lost | cmp -s - again0 || fail "expect: --failed -0 lists $(cat -A again0)"
"${batchprograms[@]}" report --expect list0 report.jsonl >out 2>err
code=$?
[ "$code" = 2 ] || fail "expect: a list of lines holding NUL: exit status $code, expected 2"
grep -q -- '-0' err || fail "expect: a list of lines holding NUL does not name -0: $(cat err)"
"${batchprograms[@]}" report -0 --expect list report.jsonl >out 2>err
code=$?
[ "$code" = 2 ] || fail "expect: a list of lines read with -0: exit status $code, expected 2"
grep -q 'without -0' err || fail "expect: a list of lines read with -0 does not say so: $(cat err)"
"${batchprograms[@]}" report --expect - report.jsonl <list | tr -d '\r' | grep -q ', 2 not run$' ||
    fail "expect: the list on standard input is not read"
# Fixed and run again from the list of --failed, the join ends 0.
printf '1994\r\n' >bad/input.txt
folders lost
"${batchprograms[@]}" report --failed -0 --expect list0 report.jsonl |
    "${batchprograms[@]}" run toroman -0 --report second.jsonl - 2>/dev/null
[ "$(grep -c . second.jsonl)" = 3 ] || fail "expect: the second run ran $(grep -c . second.jsonl) folders, expected 3"
"${batchprograms[@]}" report --expect list report.jsonl second.jsonl >out
code=$?
[ "$code" = 0 ] || fail "expect: after the second run: exit status $code, expected 0: $(cat out)"
tr -d '\r' <out | grep -qx 'batchprograms report: 4 ok, 0 failed, 0 held, 0 not run' || fail "expect: after the second run the summary says $(cat out)"
cd ..

if [ ${#launcher[@]} = 0 ]; then
    # A name with a newline goes out NUL-ended; a list of lines cannot carry
    # it, leaves it out and says so.
    mkdir names && cd names || exit 1
    folders $'bad\nline' $'latin\xe9'
    printf '%s\0' $'bad\nline' $'latin\xe9' >list0
    "${batchprograms[@]}" run toroman --report report.jsonl $'bad\nline' 2>/dev/null
    "${batchprograms[@]}" report --failed -0 --expect list0 report.jsonl >again0
    printf '%s\0' $'bad\nline' $'latin\xe9' | cmp -s - again0 || fail "names: --failed -0 lists $(cat -A again0)"
    "${batchprograms[@]}" report --failed report.jsonl >again 2>err
    code=$?
    [ "$code" = 1 ] || fail "names: a name with a newline in a list of lines: exit status $code"
    [ -s again ] && fail "names: a name with a newline was written one a line: $(cat -A again)"
    grep -q 'line end' err || fail "names: nothing says the name was left out: $(cat err)"
    # The summary shows the name's newline escaped, so that it forges no line.
    "${batchprograms[@]}" report report.jsonl >out
    grep -qx '  bad\\nline: Runtime error 106 at [0-9A-F:]*\.' out || fail "names: the summary shows $(cat -A out)"
    [ "$(grep -c '^line' out)" = 0 ] || fail "names: the summary has a line forged by a name: $(cat -A out)"
    cd ..

    # The default -j: Slurm's processors of the task where it says, since a
    # node that does not bind tasks lets each see every processor. A copy of
    # batchprograms beside a toroman that counts the runs at once.
    mkdir jobs && cd jobs || exit 1
    mkdir tool running
    cp "$bin/batchprograms" tool/
    cat >tool/toroman <<SCRIPT
#!/bin/sh
touch "$PWD/running/\$\$"
ls "$PWD/running" | wc -l >>"$PWD/most"
sleep 0.3
rm "$PWD/running/\$\$"
SCRIPT
    chmod +x tool/toroman
    folders $(seq 1 12)
    SLURM_CPUS_PER_TASK=2 tool/batchprograms run toroman $(seq 1 12) 2>err
    [ $? = 0 ] || fail "default -j: $(cat err)"
    most=$(sort -n most | tail -1)
    [ "$most" -le 2 ] || fail "default -j: $most runs at once under SLURM_CPUS_PER_TASK=2"
    for given in 0 x ''; do
        SLURM_CPUS_PER_TASK=$given tool/batchprograms run toroman 1 2>err
        [ $? = 0 ] || fail "default -j: SLURM_CPUS_PER_TASK='$given' is not passed over: $(cat err)"
    done
    cd ..
fi

# Lines of one program: a report that names another program than the lines
# before is refused, and a line that names none joins any.
mkdir programs && cd programs || exit 1
printf '{"folder":"a","status":"ok","exit":0,"program":"toroman"}\n{"folder":"b","status":"ok","exit":0}\n' >toroman.jsonl
printf '{"folder":"c","status":"ok","exit":0,"program":"fromroman"}\n' >fromroman.jsonl
"${batchprograms[@]}" report toroman.jsonl >out 2>err
[ $? = 0 ] || fail "programs: a line naming no program is refused: $(cat err)"
"${batchprograms[@]}" report toroman.jsonl fromroman.jsonl >out 2>err
code=$?
[ "$code" = 1 ] || fail "programs: reports of two programs: exit status $code, expected 1"
grep -q 'fromroman.jsonl:1 is a line of fromroman, toroman.jsonl:1 one of toroman' err ||
    fail "programs: the refusal says $(cat err)"
[ -s out ] && fail "programs: a summary after the refusal: $(cat out)"
cd ..

# A run that batchprograms ended (at the time limit, or on a stop) counts
# by why, as run's summary counts it, not by the exit code of its signal.
mkdir ended && cd ended || exit 1
printf '{"folder":"a","status":"failed","exit":143,"error":null,"meaning":"ended by batchprograms at the time limit of 2 s"}\n' >report.jsonl
printf '{"folder":"b","status":"failed","exit":143,"error":null,"meaning":"ended by signal 15"}\n' >>report.jsonl
"${batchprograms[@]}" report report.jsonl | tr -d '\r' >out
grep -qx '  1 ended by batchprograms at the time limit of 2 s' out || fail "ended: the summary says $(cat out)"
grep -qx '  1 with error 143: ended by signal 15' out || fail "ended: the summary says $(cat out)"
cd ..

# Reports that cannot be read, or are none: status 1 and why; lines that are
# no report lines among good ones are counted and passed over.
mkdir broken && cd broken || exit 1
printf 'not json\n' >none.jsonl
printf '{"folder":"a","status":"ok","exit":0}\ncut {"folder\n' >some.jsonl
"${batchprograms[@]}" report missing.jsonl >out 2>err
code=$?
[ "$code" = 1 ] || fail "broken: a missing report: exit status $code, expected 1"
grep -q '^batchprograms report: cannot read the report missing.jsonl: ' err || fail "broken: a missing report says $(cat err)"
"${batchprograms[@]}" report none.jsonl >out 2>err
code=$?
[ "$code" = 1 ] || fail "broken: no report: exit status $code, expected 1"
grep -q 'none.jsonl is no report of batchprograms run' err || fail "broken: no report says $(cat err)"
"${batchprograms[@]}" report some.jsonl >out 2>err
code=$?
[ "$code" = 0 ] || fail "broken: a report with a bad line: exit status $code, expected 0"
grep -q 'some.jsonl: 1 of its 2 lines are no report lines, the first line 2' err || fail "broken: the bad line is not counted: $(cat err)"
cd ..

# Usage errors: status 2, a reason and the usage, and nothing run.
mkdir usage && cd usage || exit 1
folders job
printf '{"folder":"a","status":"ok","exit":0}\n' >report.jsonl
for arguments in "--shard" "--shard=" "--shard 3/3" "--shard -1/3" "--shard 1/0" "--shard a/b" "--shard 1/2/3" "--shard 1" "--shard /2" "--shard 1/"; do
    # shellcheck disable=SC2086
    "${batchprograms[@]}" run toroman $arguments job >out 2>err
    code=$?
    [ "$code" = 2 ] || fail "run $arguments: exit status $code, expected 2"
    grep -q '^usage: batchprograms run PROGRAM' err || fail "run $arguments: no usage line"
    [ -e job/output.txt ] && fail "run $arguments: a folder was run"
done
for arguments in "" "--expect" "--failed" "-0 report.jsonl" "--bogus report.jsonl" "--expect= report.jsonl"; do
    # shellcheck disable=SC2086
    "${batchprograms[@]}" report $arguments >out 2>err
    code=$?
    [ "$code" = 2 ] || fail "report $arguments: exit status $code, expected 2"
    grep -q '^usage: batchprograms report ' err || fail "report $arguments: no usage line: $(cat err)"
done
"${batchprograms[@]}" report --help >out
grep -q -- '--expect LIST' out || fail "report --help does not name --expect"
cd ..

exit $failed
