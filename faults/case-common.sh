# The parts that both case scripts share: the run folder with an old
# output.txt in place, the findings, and the checks of standard output and of
# output.txt. The script that sources it sets program and label (the case's
# name in its findings) first.

name=$(basename "$program")
name=${name%.exe}
name=${name%.wasm}
# members creates output.txt first; the others only after reading the input.
createsOutputFirst=0
[ "$name" = members ] && createsOutputFirst=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
run="$work/run"
mkdir "$run"
oldOutput=$'old output\r\n'
printf '%s' "$oldOutput" >"$run/output.txt"

failed=0
fail() {
    echo "$label: $*"
    failed=1
}

# Standard output holds the error line of that number, or nothing when the
# number is left empty.
expectStandardOutput() {
    local expected=$1 stdout="" pattern='^$'
    IFS= read -r -d '' stdout <"$work/stdout"
    if [ "$expected" != "" ]; then
        printf -v number '%03d' "$expected"
        pattern="^Runtime error $number at [0-9A-F]{4}:[0-9A-F]{4}\\."$'\r\n''$'
    fi
    [[ $stdout =~ $pattern ]] || fail "standard output $(od -c "$work/stdout" | head -3) does not match $pattern"
}

# output.txt after a failure while the input was read: left untouched, or
# created empty when the program creates it first.
expectOutputAfterInputFailure() {
    local output=""
    IFS= read -r -d '' output <"$run/output.txt"
    if [ $createsOutputFirst = 1 ]; then
        [ -f "$run/output.txt" ] && [ ! -s "$run/output.txt" ] || fail "output.txt should be empty"
    else
        [ "$output" = "$oldOutput" ] || fail "output.txt should be untouched"
    fi
}

# Ends the case with its findings; a failed case shows the run's standard
# error after them.
finish() {
    if [ $failed = 1 ] && [ -s "$work/stderr" ]; then
        echo "standard error:"
        cat "$work/stderr"
    fi
    exit $failed
}
