#!/usr/bin/env bash
# batchprograms run against the real programs of the same build:
#   run.sh BIN SUFFIX PIPE_LIST [LAUNCHER...]
# Folders that fail and why, the report line by line, lists on standard
# input (lines and NUL-separated, names with a blank and a newline), a folder
# named twice, --resume over reports of each kind, runs ended by signals, an
# interrupt in the middle and the resume that finishes the rest, folders held
# by --check, the progress line only on a terminal, and the usage errors.
# PIPE_LIST is the Windows build's driver that hands batchprograms its list
# through a pipe of CreatePipe, or - elsewhere. Under a launcher (Wine) the
# cases that need POSIX names, signals or a terminal are left out.
set -u
source "$(dirname "$0")/folders.sh"
bin=$(cd "$1" && pwd)
suffix=$2
pipe_list=$3
shift 3
launcher=("$@")

failed=0
fail() {
    echo "$*"
    failed=1
}
scratch=()
# The processes that hold FIFOs open, and any batchprograms that a failed
# case left behind: this shell's background jobs still running.
trap 'kill -KILL $(jobs -p) 2>/dev/null; rm -rf "${scratch[@]}"' EXIT

# Waits until the command succeeds, at most two minutes: a bound for a fault,
# never a time that a case relies on. False, with a failure, when it never
# does.
wait_for() {
    local what=$1 deadline=$((SECONDS + 120))
    shift
    until "$@"; do
        if [ $SECONDS -ge $deadline ]; then
            fail "$what: not within 120 s"
            return 1
        fi
        sleep 0.02
    done
}

ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits for the batchprograms started in the background as $1 to end, and
# sets code; one that does not end is killed, and fails the case.
finish() {
    wait_for "$2: batchprograms to end" ended "$1" || kill -KILL -- -"$1" "$1" 2>/dev/null
    wait "$1"
    code=$?
}

# Makes FOLDER/input.txt a FIFO and holds it open for writing from a process
# of its own, which makes FOLDER.opened once a reader has opened it too (the
# open waits for that). Whoever reads it then waits: for feed FOLDER, which
# gives it toroman's number, and release FOLDER, which gives it that and its
# end.
declare -A holder_of=()
hold() {
    mkdir -p "$1"
    mkfifo "$1/input.txt"
    sh -c 'exec 3>"$1/input.txt" && : >"$1.opened" && exec sleep 600' sh "$1" &
    holder_of[$1]=$!
}

opened() { [ -e "$1.opened" ]; }

feed() {
    # Opened for reading too, so that the open never waits for a reader; the
    # bytes stay in the FIFO while the holder keeps it open.
    { printf '1994\r\n' >&4; } 4<>"$1/input.txt"
}

release() {
    feed "$1"
    { kill -KILL "${holder_of[$1]}" && wait "${holder_of[$1]}"; } 2>/dev/null
}

# A fresh folder for each case, the current folder from then on.
fresh() {
    local folder
    folder=$(mktemp -d)
    scratch+=("$folder")
    cd "$folder" || exit 1
}


# Runs batchprograms run with the given arguments; standard input from the
# file $input (empty when unset); its standard error without CR lands in err,
# the status in code.
input=/dev/null
run() {
    timeout -k 10 120 "${launcher[@]}" "$bin/batchprograms$suffix" run "$@" <"$input" >out 2>err.raw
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

# Sets reader to a process of the program that has the file open; false when
# there is none.
reader_of() {
    local process descriptor
    for process in /proc/[0-9]*; do
        [ "$process/exe" -ef "$bin/toroman$suffix" ] || continue
        for descriptor in "$process"/fd/*; do
            if [ "$descriptor" -ef "$1" ]; then
                reader=${process#/proc/}
                return 0
            fi
        done
    done 2>/dev/null
    return 1
}

no_reader_of() {
    ! reader_of "$1"
}

# Folders with failures: each reported once with why, the others run, the
# summary on standard error, exit status 1.
fresh
folders one two bad
touch file
run toroman one missing file two bad --report report.jsonl
[ "$code" = 1 ] || fail "failures: exit status $code, expected 1"
[ "$(wc -l <report.jsonl)" = 5 ] || fail "failures: $(wc -l <report.jsonl) report lines, expected 5"
expect_line '"one"' '^\{"folder":"one","status":"ok","exit":0,"error":null,"meaning":null,"check":null,"seconds":[0-9.]+,"program":"toroman","version":"[0-9]+\.[0-9]+\.[0-9]+"\}$'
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
# folder named twice in two spellings, empty lines passed over, a last name
# without its line end. From a file, and on Windows through a pipe of
# CreatePipe too, whose end is the list's end.
fresh
folders 'with blank' plain bad last
printf 'with blank\n\nplain\r\n./plain\nbad\nlast' >list
ways=(file)
[ "$pipe_list" = - ] || ways+=(CreatePipe)
for way in "${ways[@]}"; do
    rm -f ./*/output.txt
    if [ "$way" = file ]; then
        input=list
        run toroman - --report report.jsonl
        input=/dev/null
    else
        timeout -k 10 120 "${launcher[@]}" "$pipe_list" "$bin/batchprograms$suffix" run toroman - --report report.jsonl <list >out 2>err.raw
        code=$?
        tr -d '\r' <err.raw >err
    fi
    [ "$code" = 1 ] || fail "a list of lines from a $way: exit status $code, expected 1: $(cat err)"
    [ "$(wc -l <report.jsonl)" = 4 ] || fail "a list of lines from a $way: $(wc -l <report.jsonl) report lines, expected 4"
    expect_line '"with blank"' '"status":"ok"'
    expect_line '"plain"' '"status":"ok"'
    expect_line '"bad"' '"status":"failed","exit":106'
    expect_line '"last"' '"status":"ok"'
    cmp -s last/output.txt <(printf 'MXMIV\r\n') || fail "a list of lines from a $way: the last name did not run"
    grep -q '^  1 named more than once, run once' err || fail "a list of lines from a $way: the folder named twice is not counted: $(cat err)"
    grep -q 'cannot read the list' err && fail "a list of lines from a $way: $(grep 'cannot read the list' err)"
done

if [ ${#launcher[@]} = 0 ]; then
    # NUL-separated: a name with a newline, and one of bytes that are not
    # UTF-8, written as escapes that give the bytes back.
    # A name that ends in CR keeps it: only a line drops the CR of its CR LF.
    fresh
    folders $'new\nline' $'latin\xe9' 'plain' $'cr\r'
    printf '%s\0' $'new\nline' $'latin\xe9' plain $'cr\r' >list
    input=list
    run toroman -0 - --report report.jsonl
    input=/dev/null
    [ "$code" = 0 ] || fail "a NUL-separated list: exit status $code, expected 0: $(cat err)"
    [ "$(wc -l <report.jsonl)" = 4 ] || fail "a NUL-separated list: $(wc -l <report.jsonl) report lines, expected 4"
    expect_line '"new\nline"' '"status":"ok"'
    expect_line '"latin\udce9"' '"status":"ok"'
    expect_line '"cr\r"' '"status":"ok"'
    cmp -s $'new\nline/output.txt' <(printf 'MXMIV\r\n') || fail "a NUL-separated list: the folder with a newline did not run"

    # The progress line: on a terminal, not when standard error is a file,
    # and as --progress and --no-progress say.
    fresh
    folders one two
    command=$(printf '%q ' "$bin/batchprograms" run toroman one two)
    script -qec "$command" /dev/null >terminal
    grep -q ' of 2 done, 0 failed, 0 held' terminal || fail "progress: no progress line on a terminal: $(cat -v terminal)"
    # Cut to the terminal's width, each redraw stays on its line: no part
    # between line ends and carriage returns fills the 40 columns.
    script -qec "stty cols 40; exec $command" /dev/null >terminal
    grep -q ' of 2 done, 0 failed' terminal || fail "progress in 40 columns: no progress line: $(cat -v terminal)"
    tr '\r' '\n' <terminal | grep ' done, ' | grep -q '.\{40\}' &&
        fail "progress in 40 columns: a line that wraps: $(tr '\r' '\n' <terminal | grep ' done, ' | grep '.\{40\}' | head -n 1)"
    script -qec "$command --no-progress" /dev/null >terminal
    grep -q ' done, ' terminal && fail "progress: a progress line with --no-progress"
    run toroman one two
    grep -q ' done, ' err && fail "progress: a progress line when standard error is a file"
    run toroman one two --progress
    grep -q ' of 2 done, ' err || fail "progress: no progress line with --progress"
fi

# --resume over reports of each kind: a folder listed ok for the program is
# done and one held or failed runs again; a report that does not exist yet is made; after
# a last line without its line end the new lines start on lines of their
# own, and a cut one is warned about once. The progress line counts only the
# folders still to run.
fresh
folders a b c
while IFS='|' read -r what before torun warning; do
    rm -f a/output.txt b/output.txt c/output.txt report.jsonl before
    if [ "$before" != - ]; then
        printf "$before" >before
        cp before report.jsonl
    fi
    run toroman -j 1 --progress --report report.jsonl --resume a b c
    read -ra names <<<"$torun"
    [ "$code" = 0 ] || fail "--resume, $what: exit status $code, expected 0: $(cat err)"
    for name in a b c; do
        if [[ " $torun " == *" $name "* ]]; then
            cmp -s "$name/output.txt" <(printf 'MXMIV\r\n') || fail "--resume, $what: $name did not run"
        else
            [ -e "$name/output.txt" ] && fail "--resume, $what: $name ran again"
        fi
    done
    kept=0
    if [ -e before ]; then
        kept=$(($(wc -l <before) + $([ -n "$(tail -c 1 before)" ] && echo 1 || echo 0)))
        cmp -s before <(head -c "$(wc -c <before)" report.jsonl) || fail "--resume, $what: the report's old lines were changed"
    fi
    [ "$(wc -l <report.jsonl)" = $((kept + ${#names[@]})) ] ||
        fail "--resume, $what: $(wc -l <report.jsonl) report lines, expected $((kept + ${#names[@]})): $(cat -A report.jsonl)"
    grep -q '^$' report.jsonl && fail "--resume, $what: an empty line in the report: $(cat -A report.jsonl)"
    added=$(tail -n "${#names[@]}" report.jsonl | sed -E 's/^\{"folder":"([a-z])","status":"ok","exit":0,.*\}$/\1/' | sort | tr '\n' ' ')
    [ "$added" = "$(printf '%s\n' "${names[@]}" | sort | tr '\n' ' ')" ] || fail "--resume, $what: the new lines are not one ok line for each of $torun: $(cat -A report.jsonl)"
    warnings=$(grep -c 'no report lines' err)
    if [ -z "$warning" ]; then
        [ "$warnings" = 0 ] || fail "--resume, $what: warned: $(cat err)"
    else
        [ "$warnings" = 1 ] && grep -qF "report.jsonl: $warning" err || fail "--resume, $what: not warned once of '$warning': $(cat err)"
    fi
    totals=$(grep -o ' of [0-9]* done' err | sort -u)
    [ "$totals" = " of ${#names[@]} done" ] || fail "--resume, $what: the progress line says '$totals', expected ' of ${#names[@]} done'"
done <<'CASES'
no report yet|-|a b c|
held is not done|{"folder":"a","status":"held","exit":null,"program":"toroman"}\n{"folder":"b","status":"ok","exit":0,"program":"toroman"}\n|a c|
failed is not done|{"folder":"b","status":"failed","exit":106,"program":"toroman"}\n{"folder":"c","status":"ok","exit":0,"program":"toroman"}\n|a b|
a last line cut short|{"folder":"b","status":"ok","exit":0,"program":"toroman"}\n{"folder":"c","sta|a c|1 of its 2 lines are no report lines, the first line 2
a whole last line without its line end|{"folder":"c","status":"ok","exit":0,"program":"toroman"}\n{"folder":"b","program":"toroman","status":"ok"}|a|
CASES

if [ ${#launcher[@]} = 0 ]; then
    # A run ended by a signal fails with 128 and the signal's number: under a
    # copy of batchprograms whose toroman kills itself by the signal that its
    # input.txt names.
    fresh
    mkdir alone
    cp "$bin/batchprograms" alone/
    printf '#!/bin/sh\nread -r signal <input.txt\nkill -s "$signal" $$\n' >alone/toroman
    chmod +x alone/toroman
    signals=(HUP KILL USR1)
    for signal in "${signals[@]}"; do
        mkdir "$signal"
        echo "$signal" >"$signal/input.txt"
    done
    timeout -k 10 120 alone/batchprograms run toroman --report report.jsonl "${signals[@]}" >out 2>err
    code=$?
    [ "$code" = 1 ] || fail "runs ended by signals: exit status $code, expected 1"
    for signal in "${signals[@]}"; do
        number=$(kill -l "$signal")
        expect_line "\"$signal\"" "\"status\":\"failed\",\"exit\":$((128 + number)),\"error\":null,\"meaning\":\"ended by signal $number\""
    done
fi

# Stop requests while a run goes, the folder held3 whose input.txt is a FIFO
# that the case holds until it has sent the request, so that the request
# comes while the batch still has work however fast it goes. An interrupt
# (to the whole process group, as the terminal sends it) starts no new run,
# the running one finishes, every folder is done and reported or untouched
# and not, and the resume then runs the rest alone; a termination request
# ends the running one too, reported failed, which the resume runs again; an
# interrupt that the caller ignores stays ignored. Under Wine,
# where a Windows program gets Ctrl-C as SIGINT, the interrupt goes to
# batchprograms alone, found by its name and folder.
names=(job1 job2 held3 job4 job5 job6 job7 job8)
[ ${#launcher[@]} = 0 ] || names+=(job9 job10 job11 job12 job13 job14 job15 job16)
while IFS='|' read -r what signal ignored expected; do
    if [ ${#launcher[@]} != 0 ] && { [ "$signal" != INT ] || [ -n "$ignored" ]; }; then
        continue
    fi
    fresh
    folders "${names[@]:0:2}" "${names[@]:3}"
    hold held3
    here=$(pwd)
    set -m
    if [ -n "$ignored" ]; then
        bash -c 'trap "" INT; exec "$@"' bash "$bin/batchprograms" run toroman -j 1 --progress --report report.jsonl "${names[@]}" 2>err.raw &
    else
        "${launcher[@]}" "$bin/batchprograms$suffix" run toroman -j 1 --progress --report report.jsonl "${names[@]}" 2>err.raw &
    fi
    pid=$!
    if wait_for "$what: held3's run to open its input.txt" opened held3; then
        if [ ${#launcher[@]} = 0 ]; then
            if [ "$signal" = INT ]; then
                kill -INT -- -"$pid"
            else
                kill -"$signal" "$pid"
            fi
        else
            for process in /proc/[0-9]*; do
                [ "$process/cwd" -ef "$here" ] || continue
                IFS= read -r -d '' argument0 2>/dev/null <"$process/cmdline"
                [ "${argument0##*[/\\]}" = "batchprograms$suffix" ] && kill -INT "${process#/proc/}"
            done
        fi
        # A termination request ends held3's run: it must not find its
        # input first.
        [ "$signal" = TERM ] && wait_for "$what: held3's run to be ended" grep -q '"folder":"held3"' report.jsonl
    fi
    release held3
    finish "$pid" "$what"
    set +m
    tr -d '\r' <err.raw >err
    [ "$code" = "$expected" ] || fail "$what: exit status $code, expected $expected: $(cat err)"
    if [ -n "$ignored" ]; then
        [ "$(wc -l <report.jsonl)" = ${#names[@]} ] || fail "$what: $(wc -l <report.jsonl) report lines, expected ${#names[@]}"
        grep -q -v '"status":"ok"' report.jsonl && fail "$what: a folder did not end ok: $(grep -v -m 1 '"status":"ok"' report.jsonl)"
        continue
    fi
    grep -q '^stopped: ' err || fail "$what: the summary does not say it stopped: $(cat err)"
    # The summary starts a line of its own after the progress line, which
    # keeps the terminal's ^C, and counts the folders that never started.
    grep -q '^batchprograms run: [0-9]* ok' err || fail "$what: the summary does not start a line: $(cat -v err.raw)"
    unstarted=$((${#names[@]} - $(wc -l <report.jsonl)))
    grep -q "^  $unstarted not started: stopped before their run\$" err ||
        fail "$what: the summary does not say that $unstarted folders did not start: $(cat err)"
    # The run that a termination request ended.
    ended_run=
    if [ "$signal" = TERM ]; then
        ended_run=held3
        expect_line '"held3"' '"status":"failed","exit":143,"error":null,"meaning":"ended by batchprograms on a termination request \(SIGTERM\)"'
    fi
    grep -v "\"folder\":\"$ended_run\"," report.jsonl | grep -q -v '"status":"ok"' &&
        fail "$what: a folder did not end ok: $(grep -v -m 1 '"status":"ok"' report.jsonl)"
    # The folders up to held3 ran, and natively no other started. Under Wine
    # the interrupt comes to a thread of Wine's, which the case cannot see
    # take it: a run may start before, and then it ends and is reported.
    mismatches=()
    ran=0
    for name in "${names[@]}"; do
        # Ended while it read, it may have made its output.txt, or not yet.
        [ "$name" = "$ended_run" ] && continue
        if [ -e "$name/output.txt" ]; then
            ran=$((ran + 1))
            cmp -s "$name/output.txt" <(printf 'MXMIV\r\n') || mismatches+=("$name: did not run whole")
            [ -n "$(line_of "\"$name\"")" ] || mismatches+=("$name: ran, not reported")
            [[ $name == job[12] || $name == held3 || ${#launcher[@]} != 0 ]] || mismatches+=("$name: ran after the stop")
            # A run of the resume would write this over.
            printf 'kept' >"$name/output.txt"
        else
            [[ $name == job[12] || $name == held3 ]] && mismatches+=("$name: did not run")
            [ -z "$(line_of "\"$name\"")" ] || mismatches+=("$name: reported, did not run")
        fi
    done
    [ ${#mismatches[@]} = 0 ] || fail "$what: ${#mismatches[@]} folders wrong, the first: ${mismatches[0]}"
    ended_count=0
    [ -n "$ended_run" ] && ended_count=1
    [ "$(wc -l <report.jsonl)" = $((ran + ended_count)) ] || fail "$what: $(wc -l <report.jsonl) report lines for $ran runs and $ended_count ended"
    [ "$ran" -lt ${#names[@]} ] || fail "$what: every folder ran"
    rm held3/input.txt
    folders held3
    run toroman -j 4 --report report.jsonl --resume "${names[@]}"
    [ "$code" = 0 ] || fail "the resume after $what: exit status $code, expected 0: $(cat err)"
    [ "$(wc -l <report.jsonl)" = $((${#names[@]} + ended_count)) ] ||
        fail "the resume after $what: $(wc -l <report.jsonl) report lines, expected $((${#names[@]} + ended_count))"
    [ "$(cut -d, -f1 report.jsonl | sort -u | wc -l)" = ${#names[@]} ] || fail "the resume after $what: a folder is reported twice"
    grep -q "^  $ran ok before, in report.jsonl, not run again" err || fail "the resume after $what: says $(cat err)"
    kept=0
    for name in "${names[@]}"; do
        case $(cat "$name/output.txt" 2>/dev/null) in
        kept) kept=$((kept + 1)) ;;
        $'MXMIV\r') ;;
        *) fail "the resume after $what: $name did not run" ;;
        esac
    done
    [ "$kept" = "$ran" ] || fail "the resume after $what: $kept folders kept their output.txt, expected $ran"
done <<'CASES'
an interrupt|INT||130
a termination request|TERM||143
an interrupt that the caller ignores|INT|ignored|0
CASES

if [ ${#launcher[@]} = 0 ] && [ -e /proc/self/wchan ]; then
    # An interrupt that comes while batchprograms writes a report line, when
    # the stop signals are held back: the report is a FIFO that the case
    # keeps full until it has sent the interrupt. The run that the ended
    # one's slot would take does not start.
    fresh
    folders one two three
    mkfifo report.fifo
    exec 6<>report.fifo 5<report.fifo
    dd if=/dev/zero of=report.fifo oflag=nonblock bs=4096 count=10000 2>dd.err
    filled=$(sed -n 's/^\([0-9]*\) bytes.*/\1/p' dd.err)
    exec 6>&-
    # A job of its own, which a shell without job control would start with
    # the interrupt ignored.
    set -m
    "$bin/batchprograms" run toroman -j 1 --report report.fifo one two three 2>err &
    pid=$!
    writing() { [[ $(cat "/proc/$1/wchan" 2>/dev/null) == *pipe_write* ]]; }
    wait_for "an interrupt while a report line is written: batchprograms to wait for its report" writing "$pid" &&
        kill -INT "$pid"
    dd bs="$filled" count=1 iflag=fullblock <&5 >/dev/null 2>&1
    finish "$pid" "an interrupt while a report line is written"
    set +m
    # Every writer gone, the FIFO ends.
    cat <&5 >report.jsonl
    exec 5<&-
    [ "$code" = 130 ] || fail "an interrupt while a report line is written: exit status $code, expected 130: $(cat err)"
    cmp -s one/output.txt <(printf 'MXMIV\r\n') || fail "an interrupt while a report line is written: one did not run"
    [ -e two/output.txt ] && fail "an interrupt while a report line is written: two ran after it"
    [ "$(wc -l <report.jsonl)" = 1 ] || fail "an interrupt while a report line is written: $(wc -l <report.jsonl) report lines, expected 1"
fi

# Over 64 runs at once, more than one wait of Windows takes: every folder
# runs and the command ends.
fresh
names=()
for index in $(seq 1 70); do
    names+=("job$index")
done
folders "${names[@]}"
run toroman -j 100 --report report.jsonl "${names[@]}"
[ "$code" = 0 ] || fail "-j 100 over 70 folders: exit status $code, expected 0: $(cat err)"
[ "$(grep -c '"status":"ok"' report.jsonl)" = 70 ] || fail "-j 100 over 70 folders: $(grep -c '"status":"ok"' report.jsonl) folders ok, expected 70"

if [ ${#launcher[@]} = 0 ]; then
    # An interrupt while checks go ahead of the runs at -j 4: the checks of
    # held1 and on wait for their FIFOs, one in each checker (as many as
    # there are processors, up to 4), so that the interrupt comes while
    # folders are still to check. The checks in flight are dropped, no new
    # check or run starts, every folder is run and reported ok, held and
    # reported, or untouched and not reported, and no copy of batchprograms
    # that checked is left behind.
    fresh
    checkers=$(nproc)
    [ "$checkers" -le 4 ] || checkers=4
    names=()
    for index in $(seq 1 4); do
        names+=("job$index" "bad$index" "job$index-b")
    done
    for index in $(seq 1 "$checkers"); do
        names+=("held$index")
    done
    for index in $(seq 5 40); do
        names+=("job$index" "bad$index" "job$index-b")
    done
    for name in "${names[@]}"; do
        case $name in
        held*) hold "$name" ;;
        *) folders "$name" ;;
        esac
    done
    here=$(pwd)
    set -m
    "$bin/batchprograms" run toroman -j 4 --check --report report.jsonl "${names[@]}" 2>err &
    pid=$!
    for index in $(seq 1 "$checkers"); do
        wait_for "an interrupt of --check: the check of held$index to open its input.txt" opened "held$index" || break
    done
    kill -INT -- -"$pid"
    finish "$pid" "an interrupt of --check"
    set +m
    # Before the FIFOs are let go, which would let a check left behind end.
    for process in /proc/[0-9]*; do
        [ "$process/cwd" -ef "$here" ] || continue
        IFS= read -r -d '' argument0 2>/dev/null <"$process/cmdline"
        [ "${argument0##*/}" = batchprograms ] && fail "an interrupt of --check: a check is left, process ${process#/proc/}"
    done
    for index in $(seq 1 "$checkers"); do
        release "held$index"
    done
    [ "$code" = 130 ] || fail "an interrupt of --check: exit status $code, expected 130"
    grep -q '^stopped: ' err || fail "an interrupt of --check: the summary does not say it stopped: $(cat err)"
    # The status of each folder reported, its statuses run together when
    # it is reported more than once.
    declare -A status_of=()
    while IFS=$'\t' read -r name status; do
        status_of[$name]+=$status
    done < <(sed -E 's/^\{"folder":"([^"]*)","status":"([a-z]+)".*/\1\t\2/' report.jsonl)
    wrong=()
    after=
    for name in "${names[@]}"; do
        [[ $name == held* ]] && after=yes
        status=${status_of[$name]-}
        if [ -n "$after" ]; then
            [ -z "$status" ] || wrong+=("$name: reported as '$status', after the interrupt")
            [ -e "$name/output.txt" ] && wrong+=("$name: ran after the interrupt")
        elif [ -e "$name/output.txt" ]; then
            IFS= read -r written <"$name/output.txt"
            [ "$written" = $'MXMIV\r' ] || wrong+=("$name: output.txt not whole")
            [ "$status" = ok ] || wrong+=("$name: ran, reported as '$status'")
        elif [ -n "$status" ]; then
            [[ $name == bad* && $status == held ]] || wrong+=("$name: did not run, reported as '$status'")
        fi
    done
    [ "${#status_of[@]}" = "$(wc -l <report.jsonl)" ] || fail "an interrupt of --check: $(wc -l <report.jsonl) lines for ${#status_of[@]} folders"
    [ ${#wrong[@]} = 0 ] || fail "an interrupt of --check: ${#wrong[@]} folders wrong, the first: ${wrong[0]}"

    # A checker that dies while it checks a folder, its check waiting for
    # held's FIFO: the folder is held with the reason, never run unchecked
    # (a run would find its number in the FIFO, and end), and the next
    # folder is checked by a checker of its own and runs.
    fresh
    folders next
    hold held
    "$bin/batchprograms" run toroman -j 1 --check --report report.jsonl held next 2>err &
    pid=$!
    checker=
    if wait_for "a checker that dies: the check of held to open its input.txt" opened held; then
        # batchprograms' one child: no run starts before held is checked.
        for process in /proc/[0-9]*/stat; do
            read -r child _ _ parent _ 2>/dev/null <"$process" && [ "$parent" = "$pid" ] && checker=$child
        done
        # Fed once the checker is gone and reaped, so that only a run can
        # read the number.
        [ -n "$checker" ] && kill -KILL "$checker" && wait_for "a checker that dies: the checker to be gone" ended "$checker" && feed held
    fi
    [ -n "$checker" ] || fail "a checker that dies: no checker found"
    finish "$pid" "a checker that dies"
    release held
    [ "$code" = 1 ] || fail "a checker that dies: exit status $code, expected 1: $(cat err)"
    expect_line '"held"' '"status":"held","exit":null,.*"check":"held/input.txt: error: the check ended by signal 9, without a verdict"'
    [ -e held/output.txt ] && fail "a checker that dies: held was run"
    expect_line '"next"' '"status":"ok"'
fi

# A run that never ends on its own: input.txt a pipe that this shell holds
# open and never writes to, where the program waits in its read, and
# natively one that no program has open, where it waits at its open. Past
# --timeout its group gets SIGTERM (on Windows it is ended) and the folder
# fails with the limit named; the others run.
fresh
folders one
mkdir held opened
mkfifo held/input.txt opened/input.txt
exec 3<>held/input.txt
hanging=(held)
[ ${#launcher[@]} = 0 ] && hanging+=(opened)
run toroman --timeout 0.2 "${hanging[@]}" one --report report.jsonl
exec 3>&-
[ "$code" = 1 ] || fail "--timeout: exit status $code, expected 1"
for name in "${hanging[@]}"; do
    expect_line "\"$name\"" '"status":"failed","exit":143,"error":null,"meaning":"ended by batchprograms at the time limit of 0.2 s \(--timeout\)"'
done
expect_line '"one"' '"status":"ok"'
grep -q "^  ${#hanging[@]} ended by batchprograms at the time limit of 0.2 s (--timeout)\$" err || fail "--timeout: the summary says $(cat err)"

if [ ${#launcher[@]} = 0 ]; then
    # A program that ignores SIGTERM, as its caller did, is killed after the
    # grace.
    mkdir hang
    mkfifo hang/input.txt
    (
        trap '' TERM
        exec "$bin/batchprograms" run toroman --timeout 0.2 hang --report report.jsonl 2>err
    )
    code=$?
    [ "$code" = 1 ] || fail "--timeout, SIGTERM ignored: exit status $code, expected 1"
    expect_line '"hang"' '"status":"failed","exit":137,"error":null,"meaning":"ended by batchprograms at the time limit of 0.2 s \(--timeout\), killed as it went on 2 s after SIGTERM"'

    # The programs get the signal handling and mask of a direct run: a
    # hangup that the caller ignores stays ignored, nothing is held back.
    # Each waits in its read of a pipe that this shell holds open.
    fresh
    mkdir direct spawned
    mkfifo direct/input.txt spawned/input.txt
    exec 3<>direct/input.txt 4<>spawned/input.txt
    set -m
    (
        trap '' HUP
        cd direct && exec "$bin/toroman" 3>&- 4>&-
    ) &
    direct=$!
    (
        trap '' HUP
        exec "$bin/batchprograms" run toroman spawned --report report.jsonl 2>err 3>&- 4>&-
    ) &
    runner=$!
    set +m
    if wait_for "signals: the direct run" reader_of direct/input.txt; then
        direct_signals=$(grep -E '^Sig(Blk|Ign|Cgt):' "/proc/$reader/status")
    fi
    if wait_for "signals: the run of batchprograms" reader_of spawned/input.txt; then
        spawned_signals=$(grep -E '^Sig(Blk|Ign|Cgt):' "/proc/$reader/status")
    fi
    exec 3>&- 4>&-
    finish "$direct" "signals, the direct run"
    finish "$runner" "signals"
    [ "$code" = 0 ] || fail "signals: exit status $code, expected 0: $(cat err)"
    [ -n "${direct_signals-}" ] && [ "$direct_signals" = "${spawned_signals-}" ] ||
        fail "signals: the program run by batchprograms has $(echo ${spawned_signals-none}), run directly $(echo ${direct_signals-none})"
    grep -q $'^SigBlk:\t0*$' <<<"${spawned_signals-}" || fail "signals: the program has signals held back: ${spawned_signals-}"
    grep -Eq $'^SigIgn:\t[0-9a-f]*[13579bdf]$' <<<"${spawned_signals-}" || fail "signals: the hangup the caller ignored is not ignored: ${spawned_signals-}"

    # Stopping while runs hang: a termination request or a hangup ends the
    # running programs at once, each reported failed with the reason, no
    # other folder starts, and the summary says so; a first interrupt lets
    # the runs go on (hang1 ends when its pipe closes) and a second one
    # ends the rest. Then SIGKILL of batchprograms: its runs die with it.
    while IFS='|' read -r what signals status why; do
        fresh
        folders one
        mkdir hang1 hang2
        mkfifo hang1/input.txt hang2/input.txt
        exec 3<>hang1/input.txt 4<>hang2/input.txt
        set -m
        "$bin/batchprograms" run toroman -j 2 --report report.jsonl hang1 hang2 one 2>err 3>&- 4>&- &
        pid=$!
        set +m
        wait_for "$what: the runs to start" reader_of hang1/input.txt &&
            wait_for "$what: the runs to start" reader_of hang2/input.txt
        read -ra signals <<<"$signals"
        kill -"${signals[0]}" "$pid"
        if [ ${#signals[@]} = 2 ]; then
            wait_for "$what: the word that the first interrupt was taken" grep -q '^batchprograms run: interrupted: ' err
            exec 3>&-
            wait_for "$what: hang1 to end after the first interrupt" grep -q '"folder":"hang1"' report.jsonl
            expect_line '"hang1"' '"status":"ok"'
            kill -"${signals[1]}" "$pid"
        fi
        finish "$pid" "$what"
        [ "$status" = 137 ] && wait_for "$what: the runs to die with batchprograms" no_reader_of hang2/input.txt
        exec 3>&- 4>&-
        [ "$code" = "$status" ] || fail "$what: exit status $code, expected $status"
        [ -e one/output.txt ] && fail "$what: a folder was started after the stop"
        if [ "$status" != 137 ]; then
            why=${why//(/\\(}
            why=${why//)/\\)}
            [ ${#signals[@]} = 2 ] || expect_line '"hang1"' "\"status\":\"failed\",\"exit\":143,\"error\":null,\"meaning\":\"ended by batchprograms on $why\""
            expect_line '"hang2"' "\"status\":\"failed\",\"exit\":143,\"error\":null,\"meaning\":\"ended by batchprograms on $why\""
            grep -q '^stopped: the runs started were ended and reported failed' err || fail "$what: the summary says $(cat err)"
        fi
    done <<'CASES'
SIGTERM|TERM|143|a termination request (SIGTERM)
SIGHUP|HUP|129|a hangup (SIGHUP)
two interrupts|INT INT|130|a second interrupt
SIGKILL|KILL|137|
CASES

    # Closes every descriptor but the standard three, whatever the caller
    # left open, so that a limit counts from them.
    close_others() {
        local descriptor
        for descriptor in /proc/$BASHPID/fd/*; do
            descriptor=${descriptor##*/}
            [ "$descriptor" -gt 2 ] && eval "exec $descriptor>&-"
        done 2>/dev/null
    }

    # Short of descriptors: a run that cannot start waits for another to
    # end, with a word once that -j is more than the limit allows; only
    # when nothing else runs does a folder fail for it.
    fresh
    names=()
    for index in $(seq 1 40); do
        names+=("job$index")
    done
    folders "${names[@]}"
    (
        close_others
        ulimit -n 16
        exec "$bin/batchprograms" run toroman -j 30 --report report.jsonl "${names[@]}" 2>err
    )
    code=$?
    [ "$code" = 0 ] || fail "ulimit -n 16: exit status $code, expected 0: $(cat err)"
    [ "$(grep -c '"status":"ok"' report.jsonl)" = 40 ] || fail "ulimit -n 16: $(grep -c '"status":"ok"' report.jsonl) of 40 ok"
    [ "$(grep -c '^batchprograms run: -j 30 is more runs at once than the limit of open files leaves room for' err)" = 1 ] ||
        fail "ulimit -n 16: not said once that -j is more than the limit allows: $(cat err)"
    (
        close_others
        ulimit -n 5
        exec "$bin/batchprograms" run toroman --report report.jsonl job1 job2 2>err
    )
    code=$?
    [ "$code" = 1 ] || fail "ulimit -n 5: exit status $code, expected 1"
    expect_line '"job1"' '"status":"failed","exit":null,"error":null,"meaning":"no pipe for the program.s output: Too many open files"'
    expect_line '"job2"' '"status":"failed","exit":null,"error":null,"meaning":"no pipe for the program.s output: Too many open files"'
fi

# Under Wine, where SIGINT reaches the Windows program as Ctrl-C: a first
# one lets the runs go on (hang1 ends when its pipe closes) and starts no
# other, a second one ends the rest.
if [ ${#launcher[@]} != 0 ]; then
    fresh
    folders one
    mkdir hang1 hang2
    mkfifo hang1/input.txt hang2/input.txt
    exec 3<>hang1/input.txt 4<>hang2/input.txt
    here=$(pwd)
    set -m
    "${launcher[@]}" "$bin/batchprograms$suffix" run toroman -j 2 --report report.jsonl hang1 hang2 one 2>err.raw 3>&- 4>&- &
    pid=$!
    set +m
    windows_process() {
        local process argument0
        for process in /proc/[0-9]*; do
            [ "$process/cwd" -ef "$here" ] || continue
            IFS= read -r -d '' argument0 <"$process/cmdline" 2>/dev/null
            if [ "${argument0##*[/\\]}" = "batchprograms$suffix" ]; then
                windows=${process#/proc/}
                return 0
            fi
        done
        return 1
    }
    # A run of the folder has started: batchprograms takes an interrupt
    # from then on.
    started_in() {
        local process
        for process in /proc/[0-9]*; do
            [ "$process/cwd" -ef "$1" ] && return 0
        done 2>/dev/null
        return 1
    }
    if wait_for "under Wine: the runs to start" started_in hang1 &&
        wait_for "under Wine: the runs to start" started_in hang2 &&
        wait_for "under Wine: batchprograms to start" windows_process; then
        kill -INT "$windows"
        wait_for "under Wine: the word that the first interrupt was taken" grep -q 'interrupted: ' err.raw
        exec 3>&-
        wait_for "under Wine: hang1 to end after the first interrupt" grep -q '"folder":"hang1"' report.jsonl
        kill -INT "$windows"
    fi
    finish "$pid" "under Wine, two interrupts"
    exec 3>&- 4>&-
    tr -d '\r' <err.raw >err
    [ "$code" = 130 ] || fail "under Wine, two interrupts: exit status $code, expected 130"
    expect_line '"hang1"' '"status":"ok"'
    expect_line '"hang2"' '"status":"failed","exit":143,"error":null,"meaning":"ended by batchprograms on a second interrupt"'
    [ -e one/output.txt ] && fail "under Wine, two interrupts: a folder was started after the stop"
fi

# --resume takes a folder as done only when its last line for the program is
# ok: not after a later failure, nor for a line of another program or of
# none.
fresh
folders again later other none
cat >report.jsonl <<'LINES'
{"folder":"again","status":"ok","program":"toroman"}
{"folder":"again","status":"failed","program":"toroman"}
{"folder":"later","status":"failed","program":"toroman"}
{"folder":"later","status":"ok","program":"toroman"}
{"folder":"other","status":"ok","program":"fromroman"}
{"folder":"none","status":"ok"}
LINES
run toroman --report report.jsonl --resume again later other none
[ "$code" = 0 ] || fail "--resume by the last line: exit status $code, expected 0: $(cat err)"
for name in again other none; do
    [ -e "$name/output.txt" ] || fail "--resume by the last line: $name was not run again"
done
[ -e later/output.txt ] && fail "--resume by the last line: later, ok at last, was run again"
grep -q '^  1 ok before' err || fail "--resume by the last line: says $(cat err)"

# A list of lines that holds a NUL, as find -printf '%h\0' gives without
# -0, is refused whole, before any run.
fresh
folders p q
printf './p\0./q\0' >list
input=list
run toroman - --report report.jsonl
input=/dev/null
[ "$code" = 2 ] || fail "a NUL in a list of lines: exit status $code, expected 2"
grep -q '^batchprograms run: the list of folders holds a NUL: a list of NUL-separated folders needs -0' err ||
    fail "a NUL in a list of lines: says $(cat err)"
[ -s report.jsonl ] && fail "a NUL in a list of lines: reported $(cat report.jsonl)"
[ -e p/output.txt ] || [ -e q/output.txt ] && fail "a NUL in a list of lines: a folder was run"

if [ ${#launcher[@]} = 0 ]; then
    # Control characters in a name are escaped in the summary, so that a
    # newline forges no line of it.
    fresh
    folders $'bad\nforged' $'bad\033esc'
    run toroman $'bad\nforged' $'bad\033esc'
    [ "$code" = 1 ] || fail "control characters: exit status $code, expected 1"
    grep -q '^  bad\\nforged: Runtime error 106' err || fail "control characters: the newline is not escaped: $(cat -v err)"
    grep -q '^  bad\\x1besc: Runtime error 106' err || fail "control characters: the escape is not escaped: $(cat -v err)"
    grep -q '^forged' err && fail "control characters: a name forged a line of the summary"

    # A folder that cannot be entered is failed, with --check as without it
    # (run as nobody in a user namespace, for whom its rights count).
    fresh
    if unshare -U true 2>/dev/null; then
        chmod 777 .
        mkdir locked
        printf '1994\r\n' >locked/input.txt
        chmod 000 locked
        for check in --check ""; do
            unshare -U "$bin/batchprograms" run toroman $check --report report.jsonl locked 2>err
            code=$?
            [ "$code" = 1 ] || fail "a folder that cannot be entered ${check:-without --check}: exit status $code, expected 1"
            expect_line '"locked"' '"status":"failed","exit":null,"error":null,"meaning":"the folder cannot be entered: Permission denied"'
        done
        chmod 755 locked
    else
        echo "a folder that cannot be entered: left out, no user namespace here"
    fi

    # --check holds a folder whose input.txt is a device, and one whose
    # input.txt is a pipe without a writer, at once.
    fresh
    folders good
    mkdir device pipe
    ln -s /dev/zero device/input.txt
    mkfifo pipe/input.txt
    run toroman --check --report report.jsonl device pipe good
    [ "$code" = 1 ] || fail "--check on a device and a pipe: exit status $code, expected 1"
    expect_line '"device"' '"status":"held",.*"check":"device/input.txt: error: a device, not a file'
    expect_line '"pipe"' '"status":"held",.*"check":"pipe/input.txt: error: a pipe that no program wrote to within 2 s'
    expect_line '"good"' '"status":"ok"'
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
-j=3, as the long option takes it|-j takes a number of runs at once, 1 or more, not '=3'|toroman -j=3 job
-j without a number|-j needs a value|toroman job -j
--timeout 0|--timeout takes a number of seconds, more than 0, not '0'|toroman --timeout 0 job
--timeout not a number|--timeout takes a number of seconds|toroman --timeout=1s job
--timeout without a number|--timeout needs a value|toroman job --timeout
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
