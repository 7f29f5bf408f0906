#!/usr/bin/env bash
# batchprograms run against the real programs of the same build:
#   run.sh BIN SUFFIX [LAUNCHER...]
# Folders that fail and why, the report line by line, lists on standard
# input (lines and NUL-separated, names with a blank and a newline), a folder
# named twice, an interrupt in the middle and the resume that finishes the
# rest, folders held by --check, the progress line only on a terminal, and
# the usage errors. Under a
# launcher (Wine) the cases that need POSIX names or a terminal are left out.
set -u
bin=$(cd "$1" && pwd)
suffix=$2
shift 2
launcher=("$@")

failed=0
fail() {
    echo "$*"
    failed=1
}
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

# A fresh folder for each case, the current folder from then on.
fresh() {
    local folder
    folder=$(mktemp -d)
    scratch+=("$folder")
    cd "$folder" || exit 1
}

# Makes each named folder with a toroman input: a good one unless named
# bad*, which gets a token that is no number.
folders() {
    local folder
    for folder in "$@"; do
        mkdir -p "$folder"
        case ${folder##*/} in
        bad*) printf 'x\r\n' >"$folder/input.txt" ;;
        *) printf '1994\r\n' >"$folder/input.txt" ;;
        esac
    done
}

# Runs batchprograms run with the given arguments; standard input from the
# file $input (empty when unset); its standard error without CR lands in err,
# the status in code.
input=/dev/null
run() {
    "${launcher[@]}" "$bin/batchprograms$suffix" run "$@" <"$input" >out 2>err.raw
    code=$?
    tr -d '\r' <err.raw >err
}

# The report line of the folder, given as its JSON string, or nothing.
line_of() {
    grep -F "{\"folder\":$1," report.jsonl
}

expect_line() {
    local folder=$1 pattern=$2 found
    found=$(line_of "$folder")
    [ "$(grep -c . <<<"$found")" = 1 ] || fail "$folder: $(grep -c . <<<"$found") report lines, expected 1"
    grep -Eq -- "$pattern" <<<"$found" || fail "$folder: the report line '$found' does not match '$pattern'"
}

# Folders with failures: each reported once with why, the others run, the
# summary on standard error, exit status 1.
fresh
folders one two bad
touch file
run toroman one missing file two bad --report report.jsonl
[ "$code" = 1 ] || fail "failures: exit status $code, expected 1"
[ "$(wc -l <report.jsonl)" = 5 ] || fail "failures: $(wc -l <report.jsonl) report lines, expected 5"
expect_line '"one"' '^\{"folder":"one","status":"ok","exit":0,"error":null,"meaning":null,"check":null,"seconds":[0-9.]+\}$'
expect_line '"missing"' '"status":"failed","exit":null,"error":null,"meaning":"the folder cannot be entered: [^"]+"'
expect_line '"file"' '"status":"failed","exit":null,"error":null,"meaning":"the folder cannot be entered: [^"]+"'
expect_line '"bad"' '"status":"failed","exit":106,"error":"Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.","meaning":"a token that is not a number'
cmp -s one/output.txt <(printf 'MXMIV\r\n') || fail "failures: one/output.txt is not toroman's output"
cmp -s two/output.txt <(printf 'MXMIV\r\n') || fail "failures: two/output.txt is not toroman's output"
grep -q '^batchprograms run: 2 ok, 3 failed, 0 held' err || fail "failures: no summary line in: $(cat err)"
grep -q '^  1 with error 106: a token that is not a number' err || fail "failures: no line for error 106 in: $(cat err)"
grep -q '^  bad: Runtime error 106 at ' err || fail "failures: bad's error line is not among the first failed: $(cat err)"
[ -s out ] && fail "failures: prints on standard output: $(cat out)"
run toroman one two
[ "$code" = 0 ] || fail "all ok: exit status $code, expected 0"

# --check: a folder with an error or a warning is held, not run, its
# output.txt untouched and its first finding in the report and the summary;
# one with a note alone runs; a folder where output.txt cannot be created is
# held before any run.
fresh
folders good bad
mkdir warned noted blocked
printf '1994\r\n5\r\n' >warned/input.txt
printf 'kept' >warned/output.txt
printf '1994' >noted/input.txt
printf '1994\r\n' >blocked/input.txt
mkdir blocked/output.txt
run toroman --check good bad warned noted blocked --report report.jsonl
[ "$code" = 1 ] || fail "--check: exit status $code, expected 1"
[ "$(wc -l <report.jsonl)" = 5 ] || fail "--check: $(wc -l <report.jsonl) report lines, expected 5"
expect_line '"good"' '"status":"ok","exit":0,.*"check":null'
expect_line '"noted"' '"status":"ok","exit":0,.*"check":null'
expect_line '"bad"' '^\{"folder":"bad","status":"held","exit":null,"error":null,"meaning":null,"check":"bad/input.txt:1:1: error: '"'"'x'"'"' is not a number, where toroman reads its number: it stops with error 106","seconds":'
expect_line '"warned"' '"status":"held","exit":null,.*"check":"warned/input.txt:2:1: warning: this and the rest of the file are never read'
expect_line '"blocked"' '"status":"held","exit":null,.*"check":"blocked/input.txt: error: output.txt is a folder'
cmp -s good/output.txt <(printf 'MXMIV\r\n') || fail "--check: good did not run"
cmp -s noted/output.txt <(printf 'MXMIV\r\n') || fail "--check: the folder with a note alone did not run"
[ -e bad/output.txt ] && fail "--check: the held folder bad was run"
[ "$(cat warned/output.txt)" = kept ] || fail "--check: the held folder warned has its output.txt changed"
[ -z "$(ls -A blocked/output.txt)" ] || fail "--check: something was written into blocked/output.txt"
grep -q '^batchprograms run: 2 ok, 0 failed, 3 held' err || fail "--check: no summary line in: $(cat err)"
grep -q '^first held:$' err || fail "--check: no held folders in the summary: $(cat err)"
grep -q '^  warned/input.txt:2:1: warning: this and the rest' err || fail "--check: warned's finding is not in the summary: $(cat err)"
# Without --check the warned folder runs.
run toroman good warned noted
[ "$code" = 0 ] || fail "without --check: exit status $code, expected 0"
cmp -s warned/output.txt <(printf 'MXMIV\r\n') || fail "without --check: warned did not run"

# --check over many folders at -j 4, where the checks go several at once
# beside the runs: every folder is reported once, held or run as its
# input.txt asks, whatever order the checks end in.
fresh
count=120
[ ${#launcher[@]} = 0 ] || count=24
names=()
for index in $(seq 1 "$count"); do
    case $((index % 3)) in
    0) names+=("bad$index") ;;
    1) names+=("good$index") ;;
    2) names+=("warned$index") ;;
    esac
done
folders "${names[@]}"
for name in "${names[@]}"; do
    case $name in warned*) printf '1994\r\n5\r\n' >"$name/input.txt" ;; esac
done
run toroman -j 4 --check --report report.jsonl "${names[@]}"
[ "$code" = 1 ] || fail "--check -j 4: exit status $code, expected 1"
[ "$(wc -l <report.jsonl)" = "$count" ] || fail "--check -j 4: $(wc -l <report.jsonl) report lines, expected $count"
wrong=()
for name in "${names[@]}"; do
    reported=$(line_of "\"$name\"")
    [ "$(printf '%s\n' "$reported" | grep -c .)" = 1 ] || wrong+=("$name: reported $(printf '%s\n' "$reported" | grep -c .) times")
    case $name in
    good*)
        [[ $reported == *'"status":"ok","exit":0,'*'"check":null'* ]] || wrong+=("$name: $reported")
        cmp -s "$name/output.txt" <(printf 'MXMIV\r\n') || wrong+=("$name: did not run")
        ;;
    *)
        [[ $reported == *'"status":"held","exit":null,'*"\"check\":\"$name/input.txt:"* ]] || wrong+=("$name: $reported")
        [ -e "$name/output.txt" ] && wrong+=("$name: held, and run")
        ;;
    esac
done
[ ${#wrong[@]} = 0 ] || fail "--check -j 4: ${#wrong[@]} folders wrong, the first: ${wrong[0]}"
grep -q "^batchprograms run: $((count / 3)) ok, 0 failed, $((count - count / 3)) held" err ||
    fail "--check -j 4: the summary says $(head -1 err)"

# The program beside batchprograms, never one of the search path; one that
# is not there is a failure at run time, not of the command line.
fresh
mkdir alone
cp "$bin/batchprograms$suffix" alone/
folders job
"${launcher[@]}" alone/batchprograms"$suffix" run toroman job >out 2>err
code=$?
[ "$code" = 1 ] || fail "no program beside: exit status $code, expected 1"
grep -q '^usage:' err && fail "no program beside: prints the usage"
grep -q 'toroman is not installed beside batchprograms' err || fail "no program beside: says $(cat err)"
[ -e job/output.txt ] && fail "no program beside: a toroman was run"

# Lists on standard input: lines (a CR LF one too), names with a blank, a
# folder named twice in two spellings, empty lines passed over.
fresh
folders 'with blank' plain bad
printf 'with blank\n\nplain\r\n./plain\nbad\n' >list
input=list
run toroman - --report report.jsonl
input=/dev/null
[ "$code" = 1 ] || fail "a list of lines: exit status $code, expected 1"
[ "$(wc -l <report.jsonl)" = 3 ] || fail "a list of lines: $(wc -l <report.jsonl) report lines, expected 3"
expect_line '"with blank"' '"status":"ok"'
expect_line '"plain"' '"status":"ok"'
expect_line '"bad"' '"status":"failed","exit":106'
grep -q '^  1 named more than once, run once' err || fail "a list of lines: the folder named twice is not counted: $(cat err)"

if [ ${#launcher[@]} = 0 ]; then
    # NUL-separated: a name with a newline, and one of bytes that are not
    # UTF-8, written as escapes that give the bytes back.
    fresh
    folders $'new\nline' $'latin\xe9' 'plain'
    printf '%s\0' $'new\nline' $'latin\xe9' plain >list
    input=list
    run toroman -0 - --report report.jsonl
    input=/dev/null
    [ "$code" = 0 ] || fail "a NUL-separated list: exit status $code, expected 0: $(cat err)"
    [ "$(wc -l <report.jsonl)" = 3 ] || fail "a NUL-separated list: $(wc -l <report.jsonl) report lines, expected 3"
    expect_line '"new\nline"' '"status":"ok"'
    expect_line '"latin\udce9"' '"status":"ok"'
    cmp -s $'new\nline/output.txt' <(printf 'MXMIV\r\n') || fail "a NUL-separated list: the folder with a newline did not run"

    # The progress line: on a terminal, not when standard error is a file,
    # and as --progress and --no-progress say.
    fresh
    folders one two
    command=$(printf '%q ' "$bin/batchprograms" run toroman one two)
    script -qec "$command" /dev/null >terminal
    grep -q ' of 2 done, 0 failed, 0 held' terminal || fail "progress: no progress line on a terminal: $(cat -v terminal)"
    script -qec "$command --no-progress" /dev/null >terminal
    grep -q ' done, ' terminal && fail "progress: a progress line with --no-progress"
    run toroman one two
    grep -q ' done, ' err && fail "progress: a progress line when standard error is a file"
    run toroman one two --progress
    grep -q ' of 2 done, ' err || fail "progress: no progress line with --progress"
fi

# An interrupt once the first folders have ended: no new run starts, the
# running one finishes, and every folder is done and reported or untouched
# and not. The resume then runs the rest alone. Natively the interrupt goes
# to the whole process group, as the terminal sends it; under Wine, where a
# Windows program gets Ctrl-C as SIGINT, to batchprograms alone.
fresh
count=300
[ ${#launcher[@]} = 0 ] || count=40
names=()
for index in $(seq 1 "$count"); do
    names+=("job$index")
done
folders "${names[@]}"
here=$(pwd)
set -m
"${launcher[@]}" "$bin/batchprograms$suffix" run toroman -j 1 --report report.jsonl "${names[@]}" 2>err.raw &
pid=$!
while [ "$({ wc -l <report.jsonl; } 2>/dev/null || echo 0)" -lt 3 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.01
done
if [ ${#launcher[@]} = 0 ]; then
    kill -INT -- -"$pid"
else
    # The Windows process of batchprograms: its name, and this folder.
    for process in /proc/[0-9]*; do
        [ "$process/cwd" -ef "$here" ] || continue
        IFS= read -r -d '' argument0 <"$process/cmdline" 2>/dev/null
        [ "${argument0##*[/\\]}" = "batchprograms$suffix" ] && kill -INT "${process#/proc/}"
    done
fi
wait "$pid"
code=$?
set +m
tr -d '\r' <err.raw >err
[ "$code" = 130 ] || fail "an interrupt: exit status $code, expected 130"
grep -q '^stopped: ' err || fail "an interrupt: the summary does not say it stopped: $(cat err)"
reported=$(wc -l <report.jsonl)
[ "$reported" -lt "$count" ] || fail "an interrupt: every folder ran, so the interrupt came too late to test"
grep -q -v '"status":"ok"' report.jsonl && fail "an interrupt: a folder did not end ok: $(grep -v -m 1 '"status":"ok"' report.jsonl)"
done_count=0
mismatches=()
for name in "${names[@]}"; do
    if [ -e "$name/output.txt" ]; then
        done_count=$((done_count + 1))
        cmp -s "$name/output.txt" <(printf 'MXMIV\r\n') || mismatches+=("$name: output.txt not whole")
        [ -n "$(line_of "\"$name\"")" ] || mismatches+=("$name: ran, not reported")
        # A run of the resume would write this over.
        printf 'kept' >"$name/output.txt"
    else
        [ -z "$(line_of "\"$name\"")" ] || mismatches+=("$name: reported, did not run")
    fi
done
[ ${#mismatches[@]} = 0 ] || fail "an interrupt: ${#mismatches[@]} folders wrong, the first: ${mismatches[0]}"
[ "$done_count" = "$reported" ] || fail "an interrupt: $done_count folders ran, $reported reported"
run toroman -j 4 --report report.jsonl --resume "${names[@]}"
[ "$code" = 0 ] || fail "the resume: exit status $code, expected 0: $(cat err)"
[ "$(wc -l <report.jsonl)" = "$count" ] || fail "the resume: $(wc -l <report.jsonl) report lines, expected $count"
[ "$(cut -d, -f1 report.jsonl | sort -u | wc -l)" = "$count" ] || fail "the resume: a folder is reported twice"
grep -q "^  $reported ok before, in report.jsonl, not run again" err || fail "the resume: says $(cat err)"
kept=0
for name in "${names[@]}"; do
    [ "$(cat "$name/output.txt" 2>/dev/null)" = kept ] && kept=$((kept + 1))
done
[ "$kept" = "$reported" ] || fail "the resume: $kept folders kept their output.txt, expected $reported"

# An interrupt while checks go ahead of the runs at -j 4: the checks in
# flight are dropped, no new check or run starts, and every folder is run
# and reported ok, held and reported, or untouched and not reported; no copy
# of batchprograms that checked is left behind.
if [ ${#launcher[@]} = 0 ]; then
    fresh
    count=3000
    names=()
    for index in $(seq 1 $((count / 3))); do
        names+=("job$index" "bad$index" "job$index-b")
    done
    mkdir "${names[@]}"
    for name in "${names[@]}"; do
        case $name in
        bad*) printf 'x\r\n' >"$name/input.txt" ;;
        *) printf '1994\r\n' >"$name/input.txt" ;;
        esac
    done
    here=$(pwd)
    # The list comes through a FIFO that stays open until the run has ended,
    # so that the batch still waits for work when the interrupt comes, however
    # fast it runs: the interrupt cannot come too late.
    mkfifo list
    set -m
    "$bin/batchprograms" run toroman -j 4 --check --report report.jsonl - <list 2>err &
    pid=$!
    exec 3>list
    printf '%s\n' "${names[@]:0:$((count / 5))}" >&3
    while [ "$({ wc -l <report.jsonl; } 2>/dev/null || echo 0)" -lt 8 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.01
    done
    kill -INT -- -"$pid"
    wait "$pid"
    code=$?
    exec 3>&-
    set +m
    [ "$code" = 130 ] || fail "an interrupt of --check: exit status $code, expected 130"
    reported=$(wc -l <report.jsonl)
    [ "$reported" -le $((count / 5)) ] || fail "an interrupt of --check: $reported lines for $((count / 5)) folders listed"
    # The status of each folder reported, its statuses run together when
    # it is reported more than once.
    declare -A status_of=()
    while IFS=$'\t' read -r name status; do
        status_of[$name]+=$status
    done < <(sed -E 's/^\{"folder":"([^"]*)","status":"([a-z]+)".*/\1\t\2/' report.jsonl)
    wrong=()
    for name in "${names[@]}"; do
        status=${status_of[$name]-}
        if [ -e "$name/output.txt" ]; then
            IFS= read -r written <"$name/output.txt"
            [ "$written" = $'MXMIV\r' ] || wrong+=("$name: output.txt not whole")
            [ "$status" = ok ] || wrong+=("$name: ran, reported as '$status'")
        elif [ -n "$status" ]; then
            [[ $name == bad* && $status == held ]] || wrong+=("$name: did not run, reported as '$status'")
        fi
    done
    [ "${#status_of[@]}" = "$reported" ] || fail "an interrupt of --check: $reported lines for ${#status_of[@]} folders"
    [ ${#wrong[@]} = 0 ] || fail "an interrupt of --check: ${#wrong[@]} folders wrong, the first: ${wrong[0]}"
    for process in /proc/[0-9]*; do
        [ "$process/cwd" -ef "$here" ] || continue
        IFS= read -r -d '' argument0 <"$process/cmdline" 2>/dev/null
        [ "${argument0##*/}" = batchprograms ] && fail "an interrupt of --check: a check is left, process ${process#/proc/}"
    done
fi

# Usage errors: status 2, a reason and the usage on standard error, and
# nothing run.
fresh
folders job
mkdir directory.jsonl
while IFS='|' read -r what pattern arguments; do
    read -ra words <<<"$arguments"
    run "${words[@]}"
    [ "$code" = 2 ] || fail "$what: exit status $code, expected 2"
    grep -q "^batchprograms run: $pattern" err || fail "$what: says $(cat err)"
    grep -q '^usage: batchprograms run PROGRAM' err || fail "$what: no usage line"
    [ -e job/output.txt ] && fail "$what: a folder was run"
done <<'CASES'
no program|run needs a program|
an unknown program|unknown program 'roman'|roman job
no folder|run needs folders|toroman
-j 0|-j takes a number of runs at once, 1 or more, not '0'|toroman -j 0 job
-j not a number|-j takes a number|toroman --jobs=x job
-j without a number|-j needs a value|toroman job -j
an unknown option|unknown option '--fast'|toroman --fast job
- among other folders|- stands alone|toroman job -
-0 without -|-0 is for a list|toroman -0 job
--resume without --report|--resume needs --report|toroman --resume job
CASES

# Failures at run time: status 1 and the reason, with no usage, and nothing
# run.
while IFS='|' read -r what pattern arguments; do
    read -ra words <<<"$arguments"
    run "${words[@]}"
    [ "$code" = 1 ] || fail "$what: exit status $code, expected 1"
    grep -q "^batchprograms run: $pattern" err || fail "$what: says $(cat err)"
    grep -q '^usage:' err && fail "$what: prints the usage"
    [ -e job/output.txt ] && fail "$what: a folder was run"
done <<'CASES'
an unreadable report to resume|cannot read the report directory.jsonl|toroman --report directory.jsonl --resume job
a report that cannot be written|cannot write the report directory.jsonl: |toroman --report directory.jsonl job
a report in no folder|cannot write the report missing/report.jsonl: |toroman --report missing/report.jsonl job
CASES
exit $failed
