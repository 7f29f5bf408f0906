#!/usr/bin/env bash
# run under an emulator for another processor, where the host may have no
# way to start the programs that run starts (no binfmt for qemu):
#   start.sh BIN LAUNCHER...
# Each folder runs, or each is said to be one whose program could not be
# started, and why; never an exit 127 of the failed start taken for the
# program's own.
set -u
bin=$1
shift
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir one two
printf '3\r\n' >one/input.txt
printf '3\r\n' >two/input.txt
"${launcher[@]}" "$bin/batchprograms" run chains --report report.jsonl one two >out 2>err
code=$?
failed=0
if [ "$code" = 0 ]; then
    [ "$(grep -c '"status":"ok"' report.jsonl)" = 2 ] || { echo "exit 0 without two runs ok:"; cat report.jsonl; failed=1; }
else
    [ "$code" = 1 ] || { echo "exit status $code, expected 0 or 1"; failed=1; }
    for folder in one two; do
        grep -q "^  $folder: the program could not be started: [A-Z]" err ||
            { echo "$folder: not said that the program could not be started, and why"; failed=1; }
        grep -q "\"folder\":\"$folder\".*\"exit\":null,\"error\":null,\"meaning\":\"the program could not be started: " report.jsonl ||
            { echo "$folder: the report does not say that the program could not be started"; failed=1; }
    done
    grep -q 'error 127\|no error number' err report.jsonl && { echo "a failed start taken for the program's exit 127"; failed=1; }
    [ "$failed" = 0 ] || cat err report.jsonl
fi
exit $failed
