#!/usr/bin/env bash
# Runs one program under one failure of the host and checks the exit code,
# standard output and what is left of output.txt:
#
#   fault-case.sh PROGRAM FAULT INPUTS [LAUNCHER...]
#
# INPUTS/<program>.txt is an input the program reads without failure; the
# programs that can write more than 1024 characters also have
# INPUTS/<program>-large.txt, and members INPUTS/members-exact-block.txt,
# whose output fills its first block exactly with a WriteInt. An old
# output.txt is in place before each run.
# Exit code 77 means the fault cannot be provoked here. On failure the
# program's standard error (and the launcher's) follows the findings.
set -u
program=$1
fault=$2
inputs=$3
launcher=("${@:4}")
label=$fault
# shellcheck source=case-common.sh
source "$(dirname "$0")/case-common.sh"
cp "$inputs/$name.txt" "$run/input.txt"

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
    # A break writes nothing.
    if [ "$expected" = 255 ]; then
        expectStandardOutput ""
    else
        expectStandardOutput "$expected"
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
        # The build may sit in a folder that nobody cannot enter, and an
        # emulator opens the program and its own script as the user it runs
        # as: nobody gets copies of them beside the run folder.
        chmod 777 "$run"
        chmod 666 "$run/output.txt"
        mkdir "$work/reachable"
        cp "$program" "$work/reachable/"
        program=$work/reachable/$(basename "$program")
        for index in "${!launcher[@]}"; do
            if [ -f "${launcher[index]}" ]; then
                cp "${launcher[index]}" "$work/reachable/"
                launcher[index]=$work/reachable/$(basename "${launcher[index]}")
            fi
        done
        chmod -R a+rX "$work/reachable"
        asNobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        if ! "${asNobody[@]}" test -x "$run" -a -r "$program"; then
            echo "input-unreadable: nobody cannot reach the scratch folder $work, so the run cannot drop root's rights"
            exit 77
        fi
        launch "${asNobody[@]}"
    else
        launch
    fi
    expectExit 5 $?
    expectOutputAfterInputFailure
    ;;
input-absolute-link | input-link-out-of-folder | output-absolute-link)
    # input.txt or output.txt a symbolic link to a file outside the run
    # folder, by an absolute name or by one that climbs out. The host follows
    # it. A WASI command reaches nothing outside its folder and refuses each
    # with 5; its runtime would look for an absolute target inside the
    # folder, so a file waits there to be read or created by mistake.
    mkdir "$work/elsewhere" "$work/expected"
    cp "$inputs/$name.txt" "$work/expected/input.txt"
    (cd "$work/expected" && "${launcher[@]}" "$program" >/dev/null) || fail "the input fails without a link"
    mkdir -p "$run/$work/elsewhere"
    if [ "$fault" = output-absolute-link ]; then
        linked=$work/elsewhere/output.txt
        rm "$run/output.txt"
        ln -s "$linked" "$run/output.txt"
    else
        linked=$work/elsewhere/input.txt
        mv "$run/input.txt" "$linked"
        : >"$run/$linked"
        if [ "$fault" = input-absolute-link ]; then
            ln -s "$linked" "$run/input.txt"
        else
            ln -s ../elsewhere/input.txt "$run/input.txt"
        fi
    fi
    launch
    code=$?
    if [[ $program == *.wasm ]]; then
        expectExit 5 $code
        if [ "$fault" = output-absolute-link ]; then
            [ -e "$linked" ] && fail "the file that output.txt leads to was written"
            [ -e "$run/$linked" ] && fail "a file was created inside the folder where the link's name points"
        else
            expectOutputAfterInputFailure
        fi
    else
        [ "$code" = 0 ] || fail "exit code $code, expected 0"
        written=$run/output.txt
        [ "$fault" = output-absolute-link ] && written=$linked
        cmp -s "$work/expected/output.txt" "$written" ||
            fail "$written differs from the run without a link: $(od -c "$written" | head -5)"
    fi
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
output-full-at-exact-block)
    # members only: the sum on its second output line is the block's 128th
    # character. The block is full the moment that WriteInt ends, so a full
    # disk fails the statement that it ends, and the error names that
    # statement's check, the one after the WriteInt of kindSum, not the check
    # of the member written next.
    [ -f "$inputs/$name-exact-block.txt" ] || exit 77
    mkdir "$work/full"
    cp "$inputs/$name-exact-block.txt" "$work/full/input.txt"
    (cd "$work/full" && "${launcher[@]}" "$program" >/dev/null) || fail "the input fails without a full disk"
    [[ $(head -c 129 "$work/full/output.txt" | tail -c 2) =~ ^[0-9]\ $ ]] ||
        fail "the 128th character of the output does not end a number with a blank after it"
    check=$(awk '/WriteInt\(output, kindSum\);/ { found = 1 } found && /CheckIO\(\);/ { print NR; exit }' \
        "$inputs/../../members/members.cpp")
    [ -n "$check" ] || fail "no check after the WriteInt of kindSum in members.cpp"
    cp "$inputs/$name-exact-block.txt" "$run/input.txt"
    rm "$run/output.txt"
    ln -s /dev/full "$run/output.txt"
    launch
    expectExit 101 $?
    printf -v offset '%04X' "${check:-0}"
    [[ $(cat "$work/stdout") == *":$offset."* ]] ||
        fail "the error line $(tr -d '\r\n' <"$work/stdout") does not name line $check ($offset) of members.cpp"
    ;;
output-limit-keeps-whole-blocks)
    # A file size limit of 1024 bytes fails the ninth block: exactly the
    # first eight blocks of the full output remain.
    [ -f "$inputs/$name-large.txt" ] || exit 77
    cp "$inputs/$name-large.txt" "$run/input.txt"
    mkdir "$work/full"
    cp "$inputs/$name-large.txt" "$work/full/input.txt"
    (cd "$work/full" && "${launcher[@]}" "$program" >/dev/null) || fail "the large input fails without a limit"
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
    # A job in the background of a script starts with the break ignored; this
    # one must see it.
    (cd "$run" && exec env --default-signal=INT "${launcher[@]}" "$program" >"$work/stdout" 2>"$work/stderr" </dev/null) &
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
keyboard-break-ignored)
    # A break that the caller ignores, sent while the program waits to open
    # its pipe of an input, changes nothing: fed its input, the program ends
    # normally. A program that reads its input twice opens the regular file
    # that replaces the pipe's name before the pipe is fed.
    mkdir "$work/expected"
    cp "$inputs/$name.txt" "$work/expected/input.txt"
    (cd "$work/expected" && "${launcher[@]}" "$program" >/dev/null) || fail "the input fails without a break"
    rm "$run/input.txt"
    mkfifo "$run/input.txt"
    ln "$run/input.txt" "$work/pipe"
    (cd "$run" && exec env --ignore-signal=INT "${launcher[@]}" "$program" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    # Wait until it sleeps in the open system call (number 257).
    for _ in $(seq 200); do
        state=""
        call=""
        read -r _ _ state _ 2>/dev/null <"/proc/$pid/stat"
        read -r call _ 2>/dev/null <"/proc/$pid/syscall"
        [ "$state" = S ] && [ "$call" = 257 ] && break
        sleep 0.02
    done
    [ "$state" = S ] && [ "$call" = 257 ] || fail "the program never waited to open its input"
    kill -INT "$pid"
    cp "$inputs/$name.txt" "$work/input.txt"
    mv "$work/input.txt" "$run/input.txt"
    # Opened for reading too, the pipe takes the input without waiting.
    exec 3<>"$work/pipe"
    cat "$inputs/$name.txt" >&3
    exec 3>&-
    wait "$pid"
    code=$?
    [ "$code" = 0 ] || fail "exit code $code, expected 0"
    [ -s "$work/stdout" ] && fail "standard output should be empty: $(od -c "$work/stdout" | head -3)"
    cmp -s "$work/expected/output.txt" "$run/output.txt" ||
        fail "output.txt differs from the run without a break: $(od -c "$run/output.txt" | head -5)"
    ;;
error-line-to-pipe-without-reader)
    # Standard output is a pipe whose reader is gone before the error line
    # comes: the line is lost, and the run still ends with the error's number,
    # not by the signal of a broken pipe, whatever disposition it inherits.
    rm "$run/input.txt"
    mkfifo "$work/pipe"
    # Opened for reading too, the pipe's write end opens without waiting; then
    # no reader is left.
    exec 3<>"$work/pipe"
    exec 4>"$work/pipe"
    exec 3<&-
    (cd "$run" && exec env --default-signal=PIPE "${launcher[@]}" "$program" >&4 4>&- 2>"$work/stderr" </dev/null)
    code=$?
    exec 4>&-
    [ "$code" = 2 ] || fail "exit code $code, expected 2"
    expectOutputAfterInputFailure
    ;;
input-read-fault)
    # A read of the process's own memory at address 0 fails with EIO, which
    # the host lists as no other failure: a device failure of the read.
    rm "$run/input.txt"
    ln -s /proc/self/mem "$run/input.txt"
    launch
    expectExit 161 $?
    expectOutputAfterInputFailure
    [ -L "$run/input.txt" ] || fail "input.txt should still be the link"
    ;;
output-read-only-file-system)
    # The run folder mounted again, read-only, in a private mount namespace;
    # where this host does not allow one, the fault cannot be provoked.
    mkdir "$work/probe"
    unshare --mount --propagation private sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"' \
        probe "$work/probe" >/dev/null 2>&1 || exit 77
    cp "$run/input.txt" "$work/input-before.txt"
    # The shell's folder is the one below the new mount until it enters it again.
    launch unshare --mount --propagation private \
        sh -c 'mount --bind "$PWD" "$PWD" && mount -o remount,bind,ro "$PWD" && cd "$PWD" && exec "$@"' read-only
    expectExit 5 $?
    # Not even members could create output.txt.
    [ "$(cat "$run/output.txt")" = "$(printf '%s' "$oldOutput")" ] || fail "output.txt should be untouched"
    cmp -s "$work/input-before.txt" "$run/input.txt" || fail "input.txt should be untouched"
    ;;
closed-*)
    # Standard input, output, error or all three closed by the caller
    # (closed-STREAMS-FAILURE): no file may take a closed stream's place, so
    # every file ends as it does with the streams open. With the suffix
    # -without-null the run has no /dev/null to put in their place (a private
    # mount namespace with an empty /dev); where this host does not allow one,
    # the fault cannot be provoked.
    streams=${fault#closed-}
    withoutNull=0
    if [[ $streams == *-without-null ]]; then
        withoutNull=1
        streams=${streams%-without-null}
        unshare --mount --propagation private sh -c 'mount -t tmpfs tmpfs /dev && ! [ -e /dev/null ]' \
            >/dev/null 2>&1 || exit 77
    fi
    failure=${streams#*-}
    streams=${streams%%-*}
    case $streams in
    stdin) closing='<&-' ;;
    stdout) closing='>&-' ;;
    stderr) closing='2>&-' ;;
    all) closing='<&- >&- 2>&-' ;;
    *) fail "unknown streams $streams" ;;
    esac
    keep=-1
    case $failure in
    no-input)
        rm "$run/input.txt"
        expected=2
        ;;
    bad-token)
        expected=106
        if [ $createsOutputFirst = 1 ]; then
            # The last item's last member is the bad token: whole blocks of the
            # lines before it are in output.txt by then.
            mkdir "$work/full"
            cp "$inputs/$name-large.txt" "$work/full/input.txt"
            (cd "$work/full" && "${launcher[@]}" "$program" >/dev/null) || fail "the large input fails"
            lastLine=$(tail -n 1 "$work/full/output.txt" | wc -c)
            keep=$((($(stat -c %s "$work/full/output.txt") - lastLine) / 128 * 128))
            [ "$keep" -gt 0 ] || fail "the large output is less than a block before its last line"
            head -c -3 "$inputs/$name-large.txt" >"$run/input.txt"
            printf 'x\r\n' >>"$run/input.txt"
        else
            printf 'x\r\n' >"$run/input.txt"
        fi
        cp "$run/input.txt" "$work/input-before.txt"
        ;;
    *) fail "unknown failure $failure" ;;
    esac
    if [ $withoutNull = 1 ]; then
        launch unshare --mount --propagation private \
            sh -c "mount -t tmpfs tmpfs /dev && exec \"\$@\" $closing" without-null
    else
        launch bash -c "exec \"\$@\" $closing" closed
    fi
    code=$?
    if [ "$streams" = stdout ] || [ "$streams" = all ]; then
        [ "$code" = "$expected" ] || fail "exit code $code, expected $expected"
        [ -s "$work/stdout" ] && fail "closed standard output received $(od -c "$work/stdout" | head -3)"
    else
        expectExit "$expected" "$code"
    fi
    if [ "$keep" -ge 0 ]; then
        cmp -s <(head -c "$keep" "$work/full/output.txt") "$run/output.txt" ||
            fail "output.txt is not the first $keep characters: $(od -c "$run/output.txt" | tail -3)"
    else
        expectOutputAfterInputFailure
    fi
    if [ "$failure" = no-input ]; then
        [ ! -e "$run/input.txt" ] || fail "input.txt should not exist"
    else
        cmp -s "$work/input-before.txt" "$run/input.txt" || fail "input.txt should be untouched"
    fi
    ;;
*)
    fail "unknown fault"
    ;;
esac
finish
