#!/usr/bin/env bash
# Runs one end-to-end case: run-case.sh PROGRAM CASE [LAUNCHER...]
#
# The case folder holds input.txt (left out for a missing input), optionally
# output-before.txt (put in place as output.txt before the run), expected.txt
# (left out when output.txt must not exist afterwards) and exit-code (0 when
# left out). A non-zero exit code other than 255 expects its error line on
# standard output, with the location matched by its form; otherwise standard
# output must be empty. On failure the program's standard error (and the
# launcher's, such as an emulator's start-up messages) follows the findings.
set -u
program=$1
case=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
[ -e "$case/input.txt" ] && cp "$case/input.txt" "$work/run/input.txt"
[ -e "$case/output-before.txt" ] && cp "$case/output-before.txt" "$work/run/output.txt"
expectedCode=0
[ -e "$case/exit-code" ] && expectedCode=$(tr -d ' \r\n' <"$case/exit-code")

(cd "$work/run" && "$@" "$program" >"$work/stdout" 2>"$work/stderr" </dev/null)
code=$?

failed=0
if [ "$code" != "$expectedCode" ]; then
    echo "exit code $code, expected $expectedCode"
    failed=1
fi

stdout=""
IFS= read -r -d '' stdout <"$work/stdout"
if [ "$expectedCode" = 0 ] || [ "$expectedCode" = 255 ]; then
    pattern='^$'
else
    printf -v number '%03d' "$expectedCode"
    pattern="^Runtime error $number at [0-9A-F]{4}:[0-9A-F]{4}\\."$'\r\n''$'
fi
if ! [[ $stdout =~ $pattern ]]; then
    echo "standard output does not match $pattern:"
    od -c "$work/stdout"
    failed=1
fi

if [ -e "$case/expected.txt" ]; then
    if [ ! -f "$work/run/output.txt" ]; then
        echo "output.txt is missing"
        failed=1
    elif ! cmp -s "$case/expected.txt" "$work/run/output.txt"; then
        echo "output.txt differs from expected.txt (- expected, + actual; \$ ends a line, ^M is CR):"
        diff -u <(cat -A "$case/expected.txt") <(cat -A "$work/run/output.txt")
        failed=1
    fi
elif [ -e "$work/run/output.txt" ]; then
    echo "output.txt exists but should not"
    failed=1
fi
if [ $failed = 1 ]; then
    echo "standard error:"
    cat "$work/stderr"
fi
exit $failed
