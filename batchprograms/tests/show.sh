#!/usr/bin/env bash
# Checks `batchprograms show` on every sample and every end-to-end case that
# ends with exit code 0:
#
#   show.sh BIN SUFFIX SOURCE PROGRAM,... [LAUNCHER...]
#
# The programs are the build's; those that show says have no picture are
# left out.
# With the case's expected.txt as output.txt, the picture draws one element
# of its kind for each output line (a rectangle, a chain, an item); rects and
# axisrects draw one point for each point line. Without output.txt it draws
# the input and says so; a missing input draws nothing and exits 1; toroman
# has no picture; and the command writes no file.
set -u
bin=$1
suffix=$2
source=$3
IFS=, read -r -a programs <<<"$4"
shift 4
launcher=("$@")
show=("${launcher[@]}" "$bin/batchprograms$suffix" show)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$*"
    failed=1
}

# The number of elements of that class in the picture.
count() {
    grep -o "class=\"$1\"" "$work/picture.svg" | wc -l
}

declare -A kindOf=([rects]=rectangle [axisrects]=rectangle [chains]=chain [members]=item)
checked=0
for program in "${programs[@]}"; do
    "${show[@]}" "$program" "$work/none" >/dev/null 2>"$work/notes" </dev/null
    grep -q 'has no picture' "$work/notes" && continue
    [ -n "${kindOf[$program]:-}" ] || fail "$program: this test knows no class of its output lines"
    for case in "$source/examples/$program" "$source"/*/tests/cases/"$program"/*; do
        [ -f "$case/input.txt" ] && [ -f "$case/expected.txt" ] && [ ! -e "$case/exit-code" ] || continue
        rm -rf "$work/run"
        mkdir "$work/run"
        cp "$case/input.txt" "$work/run/input.txt"
        cp "$case/expected.txt" "$work/run/output.txt"
        (cd "$work/run" && "${show[@]}" "$program" >"$work/picture.svg" 2>"$work/notes" </dev/null)
        code=$?
        label="$program ${case#"$source"/}"
        [ "$code" = 0 ] || fail "$label: exit code $code, expected 0: $(cat "$work/notes")"
        [ -s "$work/notes" ] && fail "$label: says $(cat "$work/notes")"
        head -c 4 "$work/picture.svg" | grep -q '^<svg' || fail "$label: standard output is no SVG"
        # A Windows console's text mode ends the lines with CR LF.
        tail -n 1 "$work/picture.svg" | tr -d '\r' | grep -q '^</svg>$' || fail "$label: the SVG does not end"
        lines=$(tr -cd '\n' <"$case/expected.txt" | wc -c)
        drawn=$(count "${kindOf[$program]}")
        [ "$drawn" = "$lines" ] || fail "$label: $drawn of class ${kindOf[$program]} for $lines output lines"
        if [ "${kindOf[$program]}" = rectangle ]; then
            # The count line, then one line for each point, as the program reads.
            points=$(head -n 1 "$case/input.txt" | tr -cd '0-9-')
            [ "$points" -ge 0 ] 2>/dev/null || points=0
            [ "$(count point)" = "$points" ] || fail "$label: $(count point) points for a count of $points"
        fi
        [ "$(ls "$work/run")" = $'input.txt\noutput.txt' ] || fail "$label: the folder holds $(ls "$work/run")"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 20 ] || fail "only $checked cases were checked"

# A folder named on the command line, without output.txt: the input alone,
# said on standard error.
rm -rf "$work/run"
mkdir -p "$work/run/sample"
cp "$source/examples/chains/input.txt" "$work/run/sample/"
(cd "$work/run" && "${show[@]}" chains sample >"$work/picture.svg" 2>"$work/notes" </dev/null)
code=$?
[ "$code" = 0 ] || fail "without output.txt: exit code $code, expected 0"
grep -q 'no output.txt' "$work/notes" || fail "without output.txt: does not say so: $(cat "$work/notes")"
[ "$(count chain)" = 0 ] || fail "without output.txt: draws chains"
# The sample's ten relations, each between two items it names.
[ "$(count relation)" = 10 ] || fail "without output.txt: $(count relation) relations, expected 10"
[ "$(ls "$work/run/sample")" = input.txt ] || fail "without output.txt: the folder holds $(ls "$work/run/sample")"

# Each row: the exit code expected, then the arguments after show.
rm -f "$work/run/sample/input.txt"
while read -r expected arguments; do
    # The words of a row hold no blanks of their own.
    # shellcheck disable=SC2086
    (cd "$work/run" && "${show[@]}" $arguments >"$work/picture.svg" 2>"$work/notes" </dev/null)
    code=$?
    [ "$code" = "$expected" ] || fail "show $arguments: exit code $code, expected $expected"
    [ -s "$work/picture.svg" ] && fail "show $arguments: writes a picture"
    [ -s "$work/notes" ] || fail "show $arguments: says nothing on standard error"
done <<'EOF'
1 chains sample
1 rects missing
2 toroman sample
2 fromroman
2 nothing sample
2
2 rects sample more
EOF
exit $failed
