#!/usr/bin/env bash
# Runs one Windows program as a Windows parent can start it, under the
# emulator, and checks the exit code, standard output and both files:
#
#   windows-case.sh LAUNCH PROGRAM CASE INPUTS EMULATOR...
#
# LAUNCH is the launch helper (launch.cpp). CASE is one of
#   without-HANDLE-on-INPUT  started without the standard handle HANDLE
#                            (stdin, stdout, stderr, or all three) on a
#                            missing input.txt (missing) or one whose first
#                            token is no number (bad-token);
#   keyboard-break           Ctrl-C while the program waits in its first read
#                            of a pipe: exit code 255;
#   ignored-break            the same with Ctrl-C disabled by its parent, and
#   new-group-break          started as a new process group: the program goes
#                            on, and ends as a run without the break does.
# INPUTS/<program>.txt is an input the program reads without failure. On
# failure the standard error of the run follows the findings.
set -u
launch=$1
program=$2
case=$3
inputs=$4
emulator=("${@:5}")
label=$case
# shellcheck source=case-common.sh
source "$(dirname "$0")/case-common.sh"
: >"$work/stderr"

# The launch helper takes the program by its Windows name.
windowsProgram="Z:${program//\//\\}"

# Finds the Windows process of the program, started in the run folder, once it
# has input.txt open, that is once it reads it.
findReader() {
    local process argument0 descriptor
    for _ in $(seq 250); do
        # Only tests that the shell runs itself: the scan forks nothing.
        for process in /proc/[0-9]*; do
            [ "$process/cwd" -ef "$run" ] || continue
            IFS= read -r -d '' argument0 <"$process/cmdline" 2>/dev/null
            [ "${argument0##*[/\\]}" = "$name.exe" ] || continue
            for descriptor in "$process"/fd/*; do
                if [ "$descriptor" -ef "$run/input.txt" ]; then
                    echo "${process#/proc/}"
                    return 0
                fi
            done
        done
        sleep 0.02
    done
    return 1
}

# Starts the program, through the launch helper with the options given if
# any, on a pipe that nobody writes yet; once it reads, sends Ctrl-C if the
# first argument is 1. A program that the break ends gets ten seconds for it,
# one that ignores it half a second; then the pipe gets the whole input. Sets
# code.
runOnPipe() {
    local sendBreak=$1
    shift
    rm -f "$run/input.txt"
    mkfifo "$run/input.txt"
    exec 3<>"$run/input.txt"
    # The program must not hold the pipe open for writing: it would never see
    # the end of the input.
    if [ $# = 0 ]; then
        (cd "$run" && exec "${emulator[@]}" "$program" >"$work/stdout" 2>"$work/stderr" </dev/null 3>&-) &
    else
        (cd "$run" && exec "${emulator[@]}" "$launch" "$@" "$windowsProgram" >"$work/stdout" 2>"$work/stderr" \
            </dev/null 3>&-) &
    fi
    local started=$! reader waits=25
    [ "$case" = keyboard-break ] && waits=500
    if reader=$(findReader); then
        # Under the emulator Ctrl-C reaches a Windows program as SIGINT.
        [ "$sendBreak" = 1 ] && kill -INT "$reader"
        for _ in $(seq $waits); do
            kill -0 "$reader" 2>/dev/null || break
            sleep 0.02
        done
    else
        fail "the program never opened input.txt"
    fi
    cat "$inputs/$name.txt" >&3
    exec 3>&-
    wait "$started"
    code=$?
}

case $case in
without-*-on-*)
    handle=${case#without-}
    handle=${handle%-on-*}
    input=${case##*-on-}
    options=("-no-$handle")
    [ "$handle" = all ] && options=(-no-stdin -no-stdout -no-stderr)
    case $input in
    missing) expectedCode=2 ;;
    bad-token)
        expectedCode=106
        # No program takes a lower-case letter as its first token.
        printf 'x\r\n' >"$run/input.txt"
        cp "$run/input.txt" "$work/input-before.txt"
        ;;
    *) fail "unknown input $input" ;;
    esac
    (cd "$run" && exec "${emulator[@]}" "$launch" "${options[@]}" "$windowsProgram" >"$work/stdout" \
        2>"$work/stderr" </dev/null)
    code=$?
    [ "$code" = "$expectedCode" ] || fail "exit code $code, expected $expectedCode"
    # Without a standard output the error line is lost, nowhere else.
    if [ "$handle" = stdout ] || [ "$handle" = all ]; then
        expectStandardOutput ""
    else
        expectStandardOutput "$expectedCode"
    fi
    expectOutputAfterInputFailure
    if [ "$input" = missing ]; then
        [ ! -e "$run/input.txt" ] || fail "input.txt should still be missing"
    else
        cmp -s "$work/input-before.txt" "$run/input.txt" || fail "input.txt should be untouched"
    fi
    ;;
keyboard-break)
    runOnPipe 1
    [ "$code" = 255 ] || fail "exit code $code, expected 255"
    expectStandardOutput ""
    expectOutputAfterInputFailure
    ;;
ignored-break | new-group-break)
    option=-ignore-ctrl-c
    [ "$case" = new-group-break ] && option=-new-group
    # What the program does without the break: chains and members read the
    # pipe a second time, and find it empty.
    runOnPipe 0 "$option"
    plainCode=$code
    mv "$run/output.txt" "$work/plain-output.txt" || fail "the run without a break writes no output.txt"
    runOnPipe 1 "$option"
    [ "$code" = 0 ] && [ "$plainCode" = 0 ] || fail "exit code $code, and $plainCode without the break; expected 0"
    expectStandardOutput ""
    cmp -s "$work/plain-output.txt" "$run/output.txt" || fail "output.txt is not the output of a run without the break"
    ;;
*)
    fail "unknown case"
    ;;
esac
finish
