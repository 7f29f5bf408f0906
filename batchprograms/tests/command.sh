#!/usr/bin/env bash
# The command line of batchprograms as a user meets it, against the six real
# programs of the same build:
#   command.sh BIN SUFFIX VERSION [LAUNCHER...]
# Exit statuses, the version and usage lines, that check writes nothing and
# goes on past a folder it cannot read, and that explain decodes the error
# lines the programs print, with or without their CR LF.
set -u
bin=$1
suffix=$2
version=$3
shift 3
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$*"
    failed=1
}

# Runs the checker with the given arguments from the current folder; its
# output without CR lands in $work/out and $work/err, the status in code.
checker() {
    "${launcher[@]}" "$bin/batchprograms$suffix" "$@" >"$work/out.raw" 2>"$work/err.raw" <"${standardInput:-/dev/null}"
    code=$?
    tr -d '\r' <"$work/out.raw" >"$work/out"
    tr -d '\r' <"$work/err.raw" >"$work/err"
}

expect() {
    local what=$1 status=$2 pattern=$3
    [ "$code" = "$status" ] || fail "$what: exit status $code, expected $status"
    if [ -n "$pattern" ] && ! grep -Eq -- "$pattern" "$work/out"; then
        fail "$what: no line matches '$pattern' in:"
        cat "$work/out"
    fi
}

cd "$work"
checker --version
expect --version 0 "^batchprograms \\(batchprograms\\) $version\$"
grep -q 'MIT licence' "$work/out" || fail "--version names no MIT licence"
# One licence text: the lines after the first are each program's.
tail -n +2 "$work/out" >"$work/licence"
for program in chains rects axisrects toroman fromroman members; do
    "${launcher[@]}" "$bin/$program$suffix" --version </dev/null | tr -d '\r' | tail -n +2 >"$work/program-licence"
    cmp -s "$work/licence" "$work/program-licence" ||
        fail "--version: the licence lines differ from $program's: $(tr '\n' '|' <"$work/program-licence")"
done
# Each help: the usage line, a one-line summary, options and exit status.
while IFS='|' read -r what arguments first; do
    read -ra words <<<"$arguments"
    checker "${words[@]}"
    expect "$what" 0 "$first"
    grep -q '^Exit status:$' "$work/out" || fail "$what: no exit status"
    grep -Eq '^  -h, --help ' "$work/out" || fail "$what: no -h, --help"
done <<'CASES'
--help|--help|^usage: batchprograms check PROGRAM
-h|-h|^usage: batchprograms check PROGRAM
check --help|check --help|^usage: batchprograms check PROGRAM \[--\] \[FOLDER\.\.\.\]$
explain -h|explain -h|^usage: batchprograms explain .Runtime error NNN at SSSS:OOOO\..$
CASES
checker -V
expect -V 0 "^batchprograms \\(batchprograms\\) $version\$"
# The Windows build shows the quotes that its command prompt takes.
checker explain --help
if [ "$suffix" = .exe ]; then
    expect "explain --help on Windows" 0 '^usage: batchprograms explain "Runtime error'
else
    expect "explain --help" 0 "^usage: batchprograms explain 'Runtime error"
fi

# The help, the version and a usage error end each line as the host's lines
# end, with no empty line that the text does not mean; so does run's summary
# below.
# shellcheck source=../../cmake/line-ends.sh
source "$(dirname "$0")/../../cmake/line-ends.sh"
host=posix
[ "$suffix" = .exe ] && host=windows
while IFS='|' read -r what stream empty arguments; do
    read -ra words <<<"$arguments"
    checker "${words[@]}"
    while IFS= read -r problem; do
        fail "$what: $problem"
    done < <(lineEndProblems "$work/$stream.raw" $host $empty)
done <<'CASES'
--help|out||--help
--version|out|none|--version
check --help|out||check --help
explain --help|out||explain --help
show --help|out||show --help
run --help|out||run --help
a usage error|err|none|list chains
CASES

# Usage errors: status 2, the usage on standard error, nothing on standard
# output.
while IFS='|' read -r what arguments; do
    read -ra words <<<"$arguments"
    checker "${words[@]}"
    [ "$code" = 2 ] || fail "$what: exit status $code, expected 2"
    [ -s "$work/out" ] && fail "$what: prints on standard output"
    grep -q '^usage: batchprograms' "$work/err" || fail "$what: no usage line on standard error"
done <<'CASES'
no arguments|
an unknown command|list chains
check without a program|check
check of no program|check roman .
explain with an unknown option|explain --lines
explain --list with more|explain --list chains
an unknown option before check's program|check --nope rects
an unknown option among check's folders|check rects . --nope
an unknown option of show|show rects --nope
an unknown option of run|run chains --nope .
an unknown option of report|report --nope report.json
CASES
# Each unknown option is named as one.
for arguments in "check rects --nope ." "show rects --nope" "run chains --nope ." "report --nope r" "explain --nope"; do
    read -ra words <<<"$arguments"
    checker "${words[@]}"
    grep -q "^batchprograms ${words[0]}: unknown option '--nope'\$" "$work/err" ||
        fail "$arguments: '--nope' not named an unknown option: $(head -n 1 "$work/err")"
done

# Every command answers -V and --version as the one argument after it, as
# the tool does; the tool's help names every command.
checker --version
cp "$work/out" "$work/tool-version"
for command in check explain show run report; do
    for option in -V --version; do
        checker $command $option
        [ "$code" = 0 ] || fail "$command $option: exit status $code, expected 0"
        cmp -s "$work/out" "$work/tool-version" || fail "$command $option: not the tool's version: $(head -n 1 "$work/out")"
    done
done
checker --help
for command in check explain show run report; do
    grep -Eq "^  $command +[a-z]" "$work/out" || fail "--help: no line for the command $command"
    grep -Eq "^(usage:|      ) batchprograms $command " "$work/out" || fail "--help: no usage of $command"
done

# -- ends the options: a folder may start with a dash.
mkdir -- -dashed
printf '1994\r\n' >-dashed/input.txt
checker check toroman -- -dashed
expect "check of a folder after --" 0 ''
[ -s "$work/out" ] && fail "check of a folder after --: prints $(cat "$work/out")"
mkdir -- -points
printf '1\r\n0 0\r\n' >-points/input.txt
checker show rects -- -points
expect "show of a folder after --" 0 '<svg'
rm -r -- -dashed -points

# Folders: a clean one, one with LF line ends, one that does not exist and
# one under a path longer than the layer keeps; each is reported on its own.
mkdir clean lf
printf '1994\r\n' >clean/input.txt
printf '1994\n' >lf/input.txt
# Longer than the layer's 79 characters of a name, and relative: a WASI
# build sees the current folder and what lies below it, nothing else.
deep=$(printf 'a%.0s' {1..60})/$(printf 'b%.0s' {1..60})
mkdir -p "$deep"
printf '1994\n' >"$deep/input.txt"
listing() { find "$work" -path "$work/out*" -prune -o -path "$work/err*" -prune -o -type f -print0 | sort -z | xargs -0 cksum; }
before=$(listing)
checker check toroman clean
expect "a clean folder" 0 ''
[ -s "$work/out" ] && fail "a clean folder: prints $(cat "$work/out")"
checker check toroman lf missing "$deep" clean
expect "LF line ends" 1 "^lf/input.txt:1:5: note: 1 line ends with LF alone"
expect "its fix" 1 "^  fix: sed -i -z 's/\\\\n/\\\\r\\\\n/g; s/\\\\r\\\\r\\\\n/\\\\r\\\\n/g' lf/input.txt\$"
expect "a missing folder" 1 '^missing/input.txt: error: the folder cannot be entered'
expect "a long path" 1 "^$deep/input.txt:1:5: note"
grep -q '^clean/' "$work/out" && fail "a clean folder after others: reported"
# No input.txt in the root folder (under WASI the current one): the file does
# not exist, error 2, as the program finds it there, not a missing path.
if [ ! -e /input.txt ] && [ ! -e input.txt ]; then
    checker check toroman /
    expect "the root folder" 1 '^/input.txt: error: cannot be opened: error 2, the file does not exist$'
fi
# toroman reads its number across LF as across a blank: a note, which ends 0.
cd lf && checker check toroman
cd "$work" || exit 1
expect "the current folder" 0 '^input.txt:1:5: note'
# A path whose last part is input.txt names its folder.
checker check toroman lf/input.txt clean/input.txt
expect "a folder named by its input.txt" 0 "^lf/input.txt:1:5: note: 1 line ends with LF alone"
[ "$(grep -c . "$work/out")" = 2 ] || fail "a folder named by its input.txt: $(cat "$work/out")"
cd lf && checker check toroman input.txt
cd "$work" || exit 1
expect "input.txt of the current folder" 0 '^input.txt:1:5: note'
# A note goes with a warning that ends 1.
mkdir tail
printf '1994
5
' >tail/input.txt
checker check toroman tail
expect "a note and a warning" 1 '^tail/input.txt:2:1: warning: this and the rest of the file are never read'
grep -q '^tail/input.txt:1:5: note: ' "$work/out" || fail "a note and a warning: no note in $(cat "$work/out")"
# run's summary, with a folder that fails and one that cannot be entered,
# where run can start the programs.
if [ ${#launcher[@]} -eq 0 ] || [ "$suffix" = .exe ]; then
    mkdir bad
    printf 'x\r\n' >bad/input.txt
    checker run toroman --no-progress clean bad missing
    expect "run's summary" 1 ''
    grep -q '^batchprograms run: 1 ok, 2 failed, 0 held' "$work/err" || fail "run's summary: $(cat "$work/err")"
    grep -q '^  bad: Runtime error 106 at ' "$work/err" || fail "run's summary names no failed folder: $(cat "$work/err")"
    while IFS= read -r problem; do
        fail "run's summary: $problem"
    done < <(lineEndProblems "$work/err.raw" $host none)
    rm -rf bad clean/output.txt
fi
# Where output.txt cannot be created, the program stops when it creates it:
# an error before any run, told without creating or changing anything.
mkdir -p blocked/output.txt
printf '1994\r\n' >blocked/input.txt
before=$(listing)
checker check toroman blocked/
expect "output.txt a folder" 1 '^blocked/input.txt: error: output.txt is a folder: toroman stops with error 5 when it creates it'
[ -z "$(ls -A blocked/output.txt)" ] || fail "output.txt a folder: check wrote into it"
[ "$(listing)" = "$before" ] || fail "check changed or wrote a file"
# Root may write anywhere, so the rights are tested for anyone else; Windows
# keeps a folder's rights where only an attempt tells, so only a read-only
# output.txt is known there, and a WASI command knows neither.
if [ "$(id -u)" != 0 ] && [ "$suffix" != .wasm ]; then
    mkdir readonly
    printf '1994\r\n' >readonly/input.txt
    printf 'old\r\n' >readonly/output.txt
    chmod 0444 readonly/output.txt
    checker check toroman readonly
    expect "a read-only output.txt" 1 '^readonly/input.txt: error: output.txt (is read-only|cannot be written)'
    rm -f readonly/output.txt
    if [ ${#launcher[@]} -eq 0 ] && [ -z "$suffix" ]; then
        chmod 0555 readonly
        checker check toroman readonly
        expect "a folder not writable" 1 '^readonly/input.txt: error: output.txt cannot be created in the folder'
        [ -e readonly/output.txt ] && fail "a folder not writable: check made output.txt"
        chmod 0755 readonly
    fi
    rm -rf readonly
fi
rm -rf blocked tail

# input.txt or output.txt a symbolic link out of the folder that a WASI
# command is granted (the current one), by an absolute name or one that
# climbs out and back: the host follows it, and so does its check; a WASI
# command refuses it with error 5, and its check says so first.
if [ "$suffix" != .exe ]; then
    mkdir elsewhere
    printf '1994\r\n' >elsewhere/input.txt
    # Each row: the file that is a link, its target, the target of a second
    # link linked/hop that the first may lead through, and what WASI's check
    # says.
    while IFS='|' read -r what file target hop pattern; do
        rm -rf linked
        mkdir linked
        [ "$file" = output.txt ] && printf '1994\r\n' >linked/input.txt
        ln -s "$target" "linked/$file"
        [ -n "$hop" ] && ln -s "$hop" linked/hop
        before=$(listing)
        checker check toroman linked
        if [ "$suffix" = .wasm ]; then
            expect "$what under WASI" 1 "^linked/input.txt: error: $pattern"
        else
            expect "$what" 0 ''
            [ -s "$work/out" ] && fail "$what: reported $(cat "$work/out")"
        fi
        [ "$(listing)" = "$before" ] || fail "$what: check changed or wrote a file"
    done <<CASES
input.txt an absolute link|input.txt|$work/elsewhere/input.txt||cannot be opened: error 5, .*: its name or a link on the way leads outside the folders
input.txt a link to an absolute link|input.txt|hop|$work/elsewhere/input.txt|cannot be opened: error 5, .*: its name or a link on the way leads outside the folders
input.txt through an absolute link to its folder|input.txt|hop/input.txt|$work/elsewhere|cannot be opened: error 5, .*: its name or a link on the way leads outside the folders
input.txt a link that climbs out|input.txt|../../${work##*/}/elsewhere/input.txt||cannot be opened: error 5,
output.txt an absolute link|output.txt|$work/elsewhere/output.txt||output.txt, or a link on the way, leads outside the folders .*: toroman stops with error 5 when it creates it
output.txt through an absolute link to its folder|output.txt|hop/output.txt|$work/elsewhere|output.txt, or a link on the way, leads outside the folders .*: toroman stops with error 5 when it creates it
output.txt a link that climbs out|output.txt|../../${work##*/}/elsewhere/output.txt||output.txt, or a link on the way, leads outside the folders .*: toroman stops with error 5 when it creates it
CASES
    rm -rf linked elsewhere
fi

# Every fix offered is a command that repairs: applied alone to a copy of the
# file, the problem it names is gone, and after all in the order given no such
# problem is left.
phrases=("with LF alone" "CR CR" "the last line has no line end" "byte-order mark")
# The phrase of a report line among those above, in phrase.
phrase_of() {
    phrase=
    local candidate
    for candidate in "${phrases[@]}"; do
        case $1 in *"$candidate"*) phrase=$candidate && return ;; esac
    done
}
mkdir fixes
while IFS='|' read -r what program bytes; do
    rm -rf fixes/* && printf "$bytes" >fixes/input.txt
    (cd fixes && checker check "$program")
    mapfile -t report <"$work/out"
    fixed=()
    for index in "${!report[@]}"; do
        [[ ${report[index]} == '  fix: '* ]] || continue
        command=${report[index]#  fix: }
        phrase_of "${report[index - 1]}"
        [ -n "$phrase" ] || fail "$what: a fix of no known problem: ${report[index - 1]}"
        fixed+=("$phrase|$command")
        mkdir fixes/alone && cp fixes/input.txt fixes/alone/
        (cd fixes/alone && bash -c "$command") || fail "$what: '$command' fails"
        (cd fixes/alone && checker check "$program")
        grep -qF -- "$phrase" "$work/out" && fail "$what: after '$command' alone: $(cat "$work/out")"
        rm -rf fixes/alone
    done
    [ ${#fixed[@]} -gt 0 ] || fail "$what: no fix offered"
    for entry in "${fixed[@]}"; do
        (cd fixes && bash -c "${entry#*|}") || fail "$what: '${entry#*|}' fails"
    done
    (cd fixes && checker check "$program")
    # No problem that a fix repairs is left, nor made by another fix.
    for candidate in "${phrases[@]}"; do
        grep -qF -- "$candidate" "$work/out" && fail "$what: after every fix in order: $(cat "$work/out")"
    done
done <<'CASES'
code 26 at the end, no line end|toroman|1994\x1a
code 26 early, no line end|toroman|1994\x1a5\r\n
LF line ends, no last LF|chains|3 3 3\n1\nB1 A1
LF and CR LF mixed|chains|3 3 3\r\n1\nB1 A1\n
CR CR runs of any length|toroman|2\r\r1\r\r\r1\r\r
CR CR before LF, and LF alone|rects|1\r\r\n0 0\n
UTF-8 mark|toroman|\xef\xbb\xbf1994\r\n
UTF-16 mark|fromroman|\xff\xfeX\0\r\0\n\0
no line end|members|0
CASES

# What only a POSIX host has: a backslash in a folder's name, input.txt a
# pipe, a device or a socket, few free descriptors, paths longer than a path
# can be. The checker
# agrees with toroman run in the same folder.
if [ ${#launcher[@]} -eq 0 ] && [ -z "$suffix" ]; then
    mkdir 'bs\'
    printf '1994\n' >'bs\/input.txt'
    checker check toroman 'bs\'
    expect "a backslash in a folder's name" 0 '^bs\\/input\.txt:1:5: note'
    expect "its fix" 0 "^  fix: .* 'bs\\\\/input\.txt'\$"

    # Read once: a pipe gives its characters to one read only.
    mkdir piped
    ln -s /dev/stdin piped/input.txt
    printf '12x\r\n' | "$bin/batchprograms" check toroman piped >"$work/out"
    code=$?
    expect "input.txt a pipe" 1 "^piped/input.txt:1:1: error: '12x' is not a number"
    # A FIFO with a writer: this shell, which holds it open from before the
    # check and closes it once the check has it open.
    mkfifo fifo
    mkdir fifoed
    ln -s ../fifo fifoed/input.txt
    exec 3<>fifo
    printf '1994\r\n' >&3
    "$bin/batchprograms" check toroman fifoed >"$work/out" 3>&- &
    checking=$!
    tries=0
    # Once batchprograms runs: the shell's child has the descriptor too
    # before it closes it and execs.
    until { [ "/proc/$checking/exe" -ef "$bin/batchprograms" ] &&
        [ "$(find "/proc/$checking/fd" -lname "$work/fifo" 2>/dev/null)" ]; } || [ $tries -ge 6000 ]; do
        tries=$((tries + 1))
        sleep 0.01
    done
    [ $tries -ge 6000 ] && fail "input.txt a FIFO with one writer: the check did not open it within 60 s" &&
        kill -KILL "$checking"
    exec 3>&-
    wait "$checking"
    code=$?
    expect "input.txt a FIFO with one writer" 0 ''
    [ -s "$work/out" ] && fail "input.txt a FIFO with one writer: $(cat "$work/out")"

    # What no program reads to an end is reported, not read: a device, a
    # socket, a FIFO that no program writes to (after a while, not for
    # ever), a file larger than check reads (a sparse one, taking no room).
    mkdir device socket writerless large
    ln -s /dev/zero device/input.txt
    mkfifo writerless/input.txt
    truncate -s 65M large/input.txt
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket/input.txt 2>/dev/null ||
        rmdir socket
    while IFS='|' read -r folder pattern; do
        [ -d "$folder" ] || continue
        timeout 60 "$bin/batchprograms" check toroman "$folder" >"$work/out"
        code=$?
        expect "input.txt $folder" 1 "^$folder/input.txt: error: $pattern"
        [ "$(wc -l <"$work/out")" = 1 ] || fail "input.txt $folder: more than one finding: $(cat "$work/out")"
    done <<'CASES'
device|a device, not a file
socket|neither a file nor a pipe
writerless|a pipe that no program wrote to within 2 s: the program would wait at its open
large|holds more than 67108864 characters, more than check reads
CASES
    rm -rf device socket writerless large

    # The fewest descriptors that toroman runs with, one beyond those open
    # (four where only the standard three are), are enough for the check.
    limit=4
    until (cd clean && ulimit -n $limit && "$bin/toroman") >/dev/null || [ $limit -gt 64 ]; do
        limit=$((limit + 1))
    done
    (cd clean && ulimit -n $limit && "$bin/batchprograms" check toroman) >"$work/out"
    code=$?
    expect "$limit descriptors, as toroman" 0 ''
    (ulimit -n $limit && "$bin/batchprograms" check toroman clean) >"$work/out"
    code=$?
    expect "$limit descriptors, as toroman, a folder named" 0 ''

    # A current folder deeper than a path can name, and a folder named by an
    # absolute path as long: the checker goes there and back by handles.
    part=$(printf 'd%.0s' {1..200})
    mkdir -p deep/x deep/y
    (
        cd deep || exit 1
        for _ in {1..25}; do
            mkdir "$part" && cd "$part" || exit 1
        done
        printf '1994\n' >input.txt
        mkdir x y
        printf '12\n' >x/input.txt
        printf '13\n' >y/input.txt
        "$bin/toroman" || exit 1
        long=$work/deep$(printf "/$part%.0s" {1..25})
        "$bin/batchprograms" check toroman x y "$long" x >"$work/out"
        echo $? >"$work/code"
    ) || fail "a deep folder: toroman fails there"
    code=$(cat "$work/code")
    expect "a deep current folder" 0 '^x/input.txt:1:3: note: 1 line ends with LF alone'
    expect "a deep current folder" 0 '^y/input.txt:1:3: note: 1 line ends with LF alone'
    expect "a folder of a long absolute path" 0 "^$work/deep/d{200}/.*/input.txt:1:5: note: 1 line ends"
    [ "$(grep -c '^x/input.txt:1:3: note' "$work/out")" = 2 ] || fail "the folder after a long path: $(cat "$work/out")"
    rm -rf deep
fi

# Each program's error line for a missing input.txt and for a bad token, as
# the program prints it, decoded by explain in each accepted form.
# The same bad token, a lone x, serves all six programs.
bad=$'x\r\n'
declare -A named=([chains]=chains [rects]='rects or axisrects' [axisrects]='rects or axisrects' [toroman]=toroman
    [fromroman]=fromroman [members]=members)
for program in chains rects axisrects toroman fromroman members; do
    for input in none bad; do
        rm -rf run
        mkdir run
        [ "$input" = bad ] && printf '%s' "$bad" >run/input.txt
        line=$(cd run && "${launcher[@]}" "$bin/$program$suffix" </dev/null)
        bare=${line%$'\r'}
        short=${bare#Runtime error }
        short=${short%.}
        for form in "$line"$'\n' "$bare" "$short"; do
            checker explain "$form"
            what="explain of $program's '$bare'"
            expect "$what" 0 "^program: +${named[$program]}\$"
            if [ "$input" = none ]; then
                expect "$what" 0 '^error 002: the file does not exist$'
                expect "$what" 0 '^failed: +the open of input.txt for reading$'
            else
                expect "$what" 0 '^error 106: '
                expect "$what" 0 "^what to do: run .*'batchprograms check $program'"
            fi
            expect "$what" 0 '^check: +[a-z]+/[A-Za-z]+\.cpp, line [0-9]+ '
            expect "$what" 0 '^file: +input.txt$'
        done
    done
done

# members creates output.txt first: a folder where it cannot gives error 5
# at that statement.
rm -rf run
mkdir -p run/output.txt
line=$(cd run && "${launcher[@]}" "$bin/members$suffix" </dev/null)
checker explain "$line"
expect "explain of members' '$line'" 0 '^failed: +the creation of output.txt$'
expect "explain of members' '$line'" 0 '^file: +output.txt$'

# Each end-to-end failure case's error line is explained, with its number.
root=$(cd "$(dirname "$0")/../.." && pwd)
for case in "$root"/*/tests/cases/*/*/; do
    [ -f "$case/exit-code" ] || continue
    expected=$(tr -d ' \r\n' <"$case/exit-code")
    [ "$expected" = 0 ] || [ "$expected" = 255 ] && continue
    program=$(basename "$(dirname "$case")")
    rm -rf run
    mkdir run
    [ -f "$case/input.txt" ] && cp "$case/input.txt" run/input.txt
    [ -f "$case/output-before.txt" ] && cp "$case/output-before.txt" run/output.txt
    line=$(cd run && "${launcher[@]}" "$bin/$program$suffix" </dev/null)
    printf -v number '%03d' "$expected"
    checker explain "$line"
    expect "explain of $program's case $(basename "$case"): '${line%$'\r'}'" 0 "^error $number: "
done

# A check whose statement only renamed a name since 1.0.0 fails alike, so it
# gets one answer, not one for each version.
checker explain 'Runtime error 106 at A69A:0024.'
expect "chains' header, renamed limit" 0 '^statement: .*MaxChainItems'
if grep -q '^in 1\.0\.0:$' "$work/out"; then
    fail "chains' header: answered for each version though its check fails alike"
fi

# The statement that can fail with the number, and the file, at each place
# the programs of this version or of 1.0.0 print, and the refusals.
while IFS='|' read -r what status errorLine pattern; do
    checker explain "$errorLine"
    expect "$what" "$status" "$pattern"
done <<'CASES'
members' count|0|Runtime error 106 at 0B8F:0021.|^statement: itemCount = ReadInt\(input\); if \(itemCount > MaxMemberItems\) \{ RefuseInput\(\); \} SkipLine\(input\);$
members' count, the token|0|Runtime error 106 at 0B8F:0021.|^error 106: a token of input.txt that is not a number .*, or a count above what the table of members holds \(refused where itemCount > MaxMemberItems\)$
fromroman's numeral|0|Runtime error 106 at 44F1:0017.|^error 106: a character of the numeral that is no numeral letter
rects' line|0|Runtime error 101 at 3C44:0040.|^statement: WriteLabels\(file, a.label, b.label, c.label, table.points\[r\].label\);$
rects' line, its file|0|Runtime error 101 at 3C44:0040.|^file: +output.txt$
axisrects' line|0|Runtime error 101 at C943:0023.|^statement: WriteLabels\(file, lowerLeft.label, .*\);$
axisrects' line, its file|0|Runtime error 101 at C943:0023.|^file: +output.txt$
rects' line of 1.0.0|0|Runtime error 101 at 3C44:0047.|^in 1\.0\.0:$
rects' line of 1.0.0, its statement|0|Runtime error 101 at 3C44:0047.|^statement: WriteInt\(file, a.label\); WriteChar
rects' close of 1.0.0|0|Runtime error 101 at 3C44:004F.|^check: +rectangles/rects.cpp, line 79 \(3C44:004F\)$
axisrects' 0029, a close now and a line in 1.0.0|0|Runtime error 101 at C943:0029.|^statement: WriteInt\(file, lowerLeft.label\);
axisrects' 0029, its close|0|Runtime error 101 at C943:0029.|^statement: CloseFile\(file\);$
axisrects' 0029 by a close alone|0|Runtime error 006 at C943:0029.|^statement: CloseFile\(file\);$
a close of input.txt|1|Runtime error 101 at 3D36:0018.|cannot fail with error 101
a 106 at an open|1|Runtime error 106 at 0B8F:0017.|cannot fail with error 106
a 2 at a read|1|Runtime error 002 at 87C7:0011.|cannot fail with error 002
a 101 at a read|1|Runtime error 101 at 87C7:0011.|cannot fail with error 101
a device failure at a read|0|Runtime error 161 at 87C7:0011.|^error 161: device failure: read fault$
error 000|1|Runtime error 000 at 87C7:000E.|^not a run-time error line: error 000
error 256|1|Runtime error 256 at 87C7:000E.|^not a run-time error line: error 256
error 999|1|Runtime error 999 at 87C7:000E.|^not a run-time error line: error 999
a break's 255|1|Runtime error 255 at 87C7:000E.|cannot fail with error 255
CASES
# The one in 1.0.0 is no longer the current one.
checker explain 'Runtime error 101 at C943:0029.'
[ "$(grep -c '^in ' "$work/out")" = 2 ] || fail "C943:0029: not answered for both versions"

# Unquoted, as several arguments.
checker explain Runtime error 106 at 0B8F:0021.
expect "an unquoted line" 0 '^check: +members/members.cpp, line 33 \(0B8F:0021\)$'

# explain takes its lines from standard input, with - or with no argument
# when standard input is no terminal: each line that is not empty, answered
# apart, as a program prints its error line.
mkdir explained
printf 'x\r\n' >explained/input.txt
(cd explained && "${launcher[@]}" "$bin/chains$suffix" >../printed </dev/null)
line=$(tr -d '\r\n' <printed)
checker explain "$line"
cp "$work/out" "$work/one-answer"
for arguments in "" "-"; do
    standardInput=printed checker explain $arguments
    expect "chains | explain $arguments" 0 '^program: +chains$'
    cmp -s "$work/out" "$work/one-answer" || fail "chains | explain $arguments: not the answer of the line given as an argument"
    { cat printed; printf '\r\n\n'; cat printed; } >twice
    standardInput=twice checker explain $arguments
    expect "explain $arguments of one line twice" 0 ''
    { cat "$work/one-answer"; echo; cat "$work/one-answer"; } | cmp -s - "$work/out" ||
        fail "explain $arguments of one line twice: not both answers, one empty line apart"
    printf 'Segmentation fault\n' >>twice
    standardInput=twice checker explain $arguments
    expect "explain $arguments of an error line and another" 1 '^program: +chains$'
    # A run that ended well prints nothing.
    standardInput=/dev/null checker explain $arguments
    expect "explain $arguments of nothing" 1 ''
    grep -q "^batchprograms explain: no error line on standard input\$" "$work/err" ||
        fail "explain $arguments of nothing: said $(cat "$work/err")"
done
rm -r explained printed twice
# From a terminal, explain with no argument is a usage error, not a wait for
# a line.
if [ ${#launcher[@]} = 0 ] && command -v script >/dev/null; then
    script -qec "$(printf '%q' "$bin/batchprograms$suffix") explain" /dev/null >"$work/out.raw" </dev/null
    code=$?
    [ "$code" = 2 ] || fail "explain from a terminal: exit status $code, expected 2"
    grep -q 'no error line given' "$work/out.raw" || fail "explain from a terminal: said $(cat "$work/out.raw")"
fi

# Every check of this version in the list, one a line of four columns.
checker explain --list
expect "explain --list" 0 $'^0B8F:0021\tmembers\tmembers/members.cpp:33\titemCount = ReadInt'
expect "explain --list, a line of 1.0.0" 0 $'^3C44:0047\trects\trectangles/rects.cpp:71 in 1.0.0\tWriteInt'
awk -F '\t' 'NF != 4 { bad = 1 } END { exit bad }' "$work/out" || fail "explain --list: a line without four columns"
[ "$(wc -l <"$work/out")" -ge 50 ] || fail "explain --list: $(wc -l <"$work/out") lines, fewer than the 50 checks"

# A full disk, on a host that has /dev/full: at the close, and at a block.
if [ -e /dev/full ] && [ ${#launcher[@]} = 0 ]; then
    rm -rf run
    mkdir run
    printf '1994\r\n' >run/input.txt
    ln -s /dev/full run/output.txt
    line=$(cd run && "$bin/toroman$suffix" </dev/null)
    checker explain "$line"
    expect "explain of a full disk at toroman's close '$line'" 0 '^failed: +the close of output.txt$'
    for value in $(seq 1 50); do printf '%d 0\r\n%d 1\r\n' "$value" "$value"; done >run/points
    { printf '100\r\n'; cat run/points; } >run/input.txt
    for program in rects axisrects; do
        line=$(cd run && "$bin/$program$suffix" </dev/null)
        checker explain "$line"
        expect "explain of a full disk at $program's line '$line'" 0 '^statement: WriteLabels'
    done
fi

# Lines of another version, of no check, or no error line at all.
checker explain "Runtime error 002 at ${line:21:4}:7FFF."
expect "a line without a check" 1 'no check stands on its line 32767'
checker explain '002 at 0000:0001'
expect "a source of no program" 1 'names no source file of '
checker explain 'Segmentation fault'
expect "no error line" 1 '^not a run-time error line'

# A WASI command starts no program: run says so and ends with 1 at once, a
# failure at run time with no usage, before it reads a list or writes a
# report.
if [ "$suffix" = .wasm ]; then
    rm -rf run
    mkdir run
    printf '1994\r\n' >run/input.txt
    while IFS='|' read -r what arguments; do
        read -ra words <<<"$arguments"
        checker run toroman "${words[@]}"
        expect "run under WASI, $what" 1 ''
        grep -q '^usage:' "$work/err" && fail "run under WASI, $what: prints the usage"
        grep -q '^batchprograms run: a WebAssembly command cannot start toroman' "$work/err" ||
            fail "run under WASI, $what: says $(cat "$work/err")"
        [ -e run/output.txt ] && fail "run under WASI, $what: toroman ran"
        [ -e report.jsonl ] && fail "run under WASI, $what: a report was written"
    done <<'CASES'
a folder|run
a report|--report report.jsonl run
a list|-
CASES
fi
exit $failed
