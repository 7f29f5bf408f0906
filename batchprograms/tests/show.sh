#!/usr/bin/env bash
# Checks `batchprograms show` on every sample and every end-to-end case that
# ends with exit code 0:
#
#   show.sh BIN SUFFIX SOURCE [LAUNCHER...]
#
# With the case's expected.txt as output.txt, the picture draws one element
# of its kind for each output line (a rectangle, a chain, an item); rects and
# axisrects draw one point for each point line, with its label, and each
# rectangle as a polygon whose corners are the places of its line's labels.
# A hand-written output.txt is drawn the same way: a negative number in it is
# no label. Without output.txt it draws the input and says so; a missing
# input draws nothing and exits 1; toroman has no picture; and the command
# writes no file.
set -u
bin=$1
suffix=$2
source=$3
shift 3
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

# The picture's points, one line "LABEL X,Y" for each label that a point's
# mark carries, with the place of its circle.
pointPlaces() {
    local mark labels label
    grep -o '<g class="point">.*</g>' "$work/picture.svg" | while IFS= read -r mark; do
        [[ $mark =~ cx=\"([^\"]*)\"\ cy=\"([^\"]*)\" ]] || continue
        labels=${mark#*<text}
        labels=${labels#*>}
        labels=${labels%%</text>*}
        for label in ${labels//[^0-9]/ }; do
            echo "$label ${BASH_REMATCH[1]},${BASH_REMATCH[2]}"
        done
    done
}

# The corners of each rectangle as drawn, in the order drawn: one line for
# each polygon, its corners sorted.
drawnCorners() {
    grep -o '<polygon class="rectangle[^"]*"[^>]*points="[^"]*"' "$work/picture.svg" | sed 's/.*points="//; s/"$//' |
        while read -r -a corners; do
            printf '%s\n' "${corners[@]}" | sort | paste -sd ' ' -
        done
}

# The corners that each line of labels on standard input must have: the
# places of its labels, sorted, by the points drawn.
expectedCorners() {
    local -A placeOf=()
    local label place labels
    while read -r label place; do
        placeOf[$label]=$place
    done < <(pointPlaces)
    while read -r -a labels; do
        for label in "${labels[@]}"; do
            echo "${placeOf[$label]:-no point $label}"
        done | sort | paste -sd ' ' -
    done
}

# What is wrong with the rectangles drawn for the lines of labels in the
# file, or nothing.
rectanglesWrong() {
    local expected drawn
    expected=$(tr -d '\r' <"$1" | expectedCorners)
    drawn=$(drawnCorners)
    [ "$drawn" = "$expected" ] || printf 'corners drawn:\n%s\nexpected:\n%s\n' "$drawn" "$expected"
}

declare -A kindOf=([rects]=rectangle [axisrects]=rectangle [chains]=chain [members]=item)
declare -A casesOf=([rects]=rectangles/tests/cases/rects [axisrects]=rectangles/tests/cases/axisrects
    [chains]=chains/tests/cases/chains [members]=members/tests/cases/members)
checked=0
for program in rects axisrects chains members; do
    for case in "$source/examples/$program" "$source/${casesOf[$program]}"/*; do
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
            [ "$(pointPlaces | cut -d ' ' -f 1 | sort -n | paste -sd ' ' -)" = "$(seq -s ' ' 1 "$points")" ] ||
                fail "$label: the points are not labelled 1 to $points"
            wrong=$(rectanglesWrong "$case/expected.txt")
            [ -z "$wrong" ] || fail "$label: $wrong"
        fi
        [ "$(ls "$work/run")" = $'input.txt\noutput.txt' ] || fail "$label: the folder holds $(ls "$work/run")"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 20 ] || fail "only $checked cases were checked"

# Hand-written output.txt files, over five points of which 2 to 5 are the
# corners of a square: each row gives the output's line and the labels of the
# corners that its rectangle must have. The last point is a corner like any
# other, and a negative number is no label.
mkdir -p "$work/hand"
printf '5\r\n0 4\r\n0 0\r\n2 0\r\n2 2\r\n0 2\r\n' >"$work/hand/input.txt"
while IFS='|' read -r what line corners; do
    for program in rects axisrects; do
        printf '%s\r\n' "$line" >"$work/hand/output.txt"
        (cd "$work/hand" && "${show[@]}" "$program" >"$work/picture.svg" 2>"$work/notes" </dev/null)
        code=$?
        [ "$code" = 0 ] || fail "$program, $what: exit code $code, expected 0: $(cat "$work/notes")"
        printf '%s\n' "$corners" >"$work/corners"
        wrong=$(rectanglesWrong "$work/corners")
        [ -z "$wrong" ] || fail "$program, $what: $wrong"
    done
done <<'CASES'
the last point last|2 3 4 5|2 3 4 5
the last point first|5 2 3 4|5 2 3 4
the last point between|2 5 4 3|2 5 4 3
a negative number after the labels|2 3 4 5 -1|2 3 4 5
a negative number before them|-1 5 4 3 2|5 4 3 2
CASES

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
