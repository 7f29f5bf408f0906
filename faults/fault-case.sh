#!/usr/bin/env bash
# Runs one program under one failure of the host and checks the exit code,
# standard output and what is left of output.txt:
#
#   fault-case.sh PROGRAM FAULT INPUTS [LAUNCHER...]
#
# INPUTS/<program>.txt is an input the program reads without failure; the
# programs that can write more than 1024 characters also have
# INPUTS/<program>-large.txt. An old output.txt is in place before each run.
# Exit code 77 means the fault cannot be provoked here. On failure the
# program's standard error (and the launcher's) follows the findings.
set -u
program=$1
fault=$2
inputs=$3
launcher=("${@:4}")
name=$(basename "$program" .exe)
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
cp "$inputs/$name.txt" "$run/input.txt"

failed=0
fail() {
    echo "$fault: $*"
    failed=1
}

# Runs the program in the run folder, with the command's prefix if any, and
# with no file handles open beyond the standard three.
launch() {
    (
        cd "$run" || exit 99
        for descriptor in /proc/$BASHPID/fd/*; do
            descriptor=${descriptor##*/}
            [ "$descriptor" -gt 2 ] && eval "exec $descriptor>&-"
        done
        exec "$@" "${launcher[@]}" "$program" >"$work/stdout" 2>"$work/stderr" </dev/null
    )
}

expectExit() {
    local expected=$1 code=$2
    [ "$code" = "$expected" ] || fail "exit code $code, expected $expected"
    local stdout="" pattern='^$'
    IFS= read -r -d '' stdout <"$work/stdout"
    if [ "$expected" != 255 ]; then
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

case $fault in
no-input)
    rm "$run/input.txt"
    launch
    expectExit 2 $?
    expectOutputAfterInputFailure
    ;;
input-is-directory)
    rm "$run/input.txt"
    mkdir "$run/input.txt"
    launch
    expectExit 5 $?
    expectOutputAfterInputFailure
    ;;
input-unreadable)
    chmod 000 "$run/input.txt"
    if [ "$(id -u)" = 0 ]; then
        # Root reads any file: run as nobody, who may write in the folder.
        chmod 777 "$run"
        chmod 666 "$run/output.txt"
        launch setpriv --reuid=65534 --regid=65534 --clear-groups
    else
        launch
    fi
    expectExit 5 $?
    expectOutputAfterInputFailure
    ;;
output-is-directory)
    rm "$run/output.txt"
    mkdir "$run/output.txt"
    launch
    expectExit 5 $?
    [ -d "$run/output.txt" ] && [ -z "$(ls -A "$run/output.txt")" ] || fail "output.txt should stay an empty folder"
    ;;
output-full-at-close)
    # The small output is held until the close.
    rm "$run/output.txt"
    ln -s /dev/full "$run/output.txt"
    launch
    expectExit 101 $?
    [ -L "$run/output.txt" ] || fail "output.txt should still be the link"
    ;;
output-full-at-first-block)
    [ -f "$inputs/$name-large.txt" ] || exit 77
    cp "$inputs/$name-large.txt" "$run/input.txt"
    rm "$run/output.txt"
    ln -s /dev/full "$run/output.txt"
    launch
    expectExit 101 $?
    ;;
output-limit-keeps-whole-blocks)
    # A file size limit of 1024 bytes fails the ninth block: exactly the
    # first eight blocks of the full output remain.
    [ -f "$inputs/$name-large.txt" ] || exit 77
    cp "$inputs/$name-large.txt" "$run/input.txt"
    mkdir "$work/full"
    cp "$inputs/$name-large.txt" "$work/full/input.txt"
    (cd "$work/full" && "$program" >/dev/null) || fail "the large input fails without a limit"
    [ "$(stat -c %s "$work/full/output.txt")" -gt 1024 ] || fail "the large output is not over 1024 characters"
    launch prlimit --fsize=1024
    expectExit 101 $?
    cmp -s <(head -c 1024 "$work/full/output.txt") "$run/output.txt" ||
        fail "output.txt is not the first 1024 characters: $(stat -c %s "$run/output.txt") of them"
    ;;
no-free-handle)
    # A dynamic program needs handles for its loader before main runs.
    ldd "$program" >/dev/null 2>&1 && exit 77
    launch prlimit --nofile=3
    expectExit 4 $?
    # Not even output.txt could be opened.
    [ "$(cat "$run/output.txt")" = "$(printf '%s' "$oldOutput")" ] || fail "output.txt should be untouched"
    ;;
no-handle-for-second-file)
    # One handle: enough for the first file only.
    ldd "$program" >/dev/null 2>&1 && exit 77
    [ $createsOutputFirst = 1 ] || exit 77
    launch prlimit --nofile=4
    expectExit 4 $?
    expectOutputAfterInputFailure
    ;;
keyboard-break)
    # Nobody writes the pipe, so the program waits in its first read.
    rm "$run/input.txt"
    mkfifo "$run/input.txt"
    exec 3<>"$run/input.txt"
    (cd "$run" && exec "$program" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    # Wait until it sits in the read system call (number 0).
    for _ in $(seq 200); do
        call=""
        read -r call _ 2>/dev/null <"/proc/$pid/syscall"
        [ "$call" = 0 ] && break
        sleep 0.02
    done
    kill -INT "$pid"
    wait "$pid"
    code=$?
    exec 3>&-
    expectExit 255 $code
    expectOutputAfterInputFailure
    ;;
*)
    fail "unknown fault"
    ;;
esac
if [ $failed = 1 ] && [ -s "$work/stderr" ]; then
    echo "standard error:"
    cat "$work/stderr"
fi
exit $failed
