#!/usr/bin/env bash
# Lists or runs the tests of a unit test executable under Wine, in the prefix
# that WINEPREFIX names:
#
#   wine-unit-test.sh EMULATOR PROGRAM [ARGUMENTS...]
#
# EMULATOR is the emulator's command as one word ("setarch -R wine"). CTest
# lists the tests before it runs any, wine/start included, so the first
# listing starts the prefix's persistent server and sets the prefix up as
# wine/start does; later calls find the server running (or start it again
# after it ended) and the prefix ready. The server and the prefix's services
# outlive this call, so they write to the prefix's log, not to CTest's output,
# which would otherwise stay open. The program's output reaches CTest with LF
# line ends, as GoogleTest's listing is read, not with the CR LF of Windows.
set -uo pipefail
read -r -a emulator <<<"$1"
shift
log=$WINEPREFIX.log
mkdir -p "$WINEPREFIX"
if ! { wineserver --persistent=60 || [ $? = 2 ]; } </dev/null >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
if [ ! -f "$WINEPREFIX/system.reg" ] && ! "${emulator[@]}" wineboot --init </dev/null >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
"${emulator[@]}" "$@" | tr -d '\r'
