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
    "${launcher[@]}" "$bin/batchprograms$suffix" "$@" >"$work/out.raw" 2>"$work/err.raw" </dev/null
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
checker --help
expect --help 0 '^usage: batchprograms check PROGRAM'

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
explain without a line|explain
CASES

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
expect "LF line ends" 1 "^lf/input.txt:1:5: warning: 1 line ends with LF alone"
expect "its fix" 1 "^  fix: sed -i 's/\\\$/\\\\r/' lf/input.txt  or: unix2dos lf/input.txt\$"
expect "a missing folder" 1 '^missing/input.txt: error: the folder cannot be entered'
expect "a long path" 1 "^$deep/input.txt:1:5: warning"
grep -q '^clean/' "$work/out" && fail "a clean folder after others: reported"
(cd lf && checker check toroman)
expect "the current folder" 1 '^input.txt:1:5: warning'
[ "$(listing)" = "$before" ] || fail "check changed or wrote a file"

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

# Lines of another version, of no check, or no error line at all.
checker explain "Runtime error 002 at ${line:21:4}:7FFF."
expect "a line without a check" 1 'no check stands on its line 32767'
checker explain '002 at 0000:0001'
expect "a source of no program" 1 'names no source file of this version'
checker explain 'Segmentation fault'
expect "no error line" 1 '^not a run-time error line'
exit $failed
