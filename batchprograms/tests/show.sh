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
# axisrects label each point once, with one mark for each place, and draw
# each rectangle as a polygon whose corners are the places of its line's
# labels. A hand-written output.txt is drawn the same way: a negative number
# in it is no label. A picture says in a caption why it is empty, where
# points stand at one place and how many rectangles it leaves out, and draws
# many as outlines. Without output.txt it draws the input and says so; a
# missing input draws nothing and exits 1; toroman has no picture; and the
# command writes no file.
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

# The labels of the points, one a line, and the place of each point's mark.
labels() {
    grep -o 'class="point" data-labels="[^"]*"' "$work/picture.svg" | sed 's/.*="//; s/"$//' | tr ' ' '\n' | grep .
}
marks() {
    grep '<g class="point"' "$work/picture.svg" | grep -o '<circle cx="[^"]*" cy="[^"]*"'
}

# The picture's points, one line "LABEL X,Y" for each label that a point's
# mark carries, with the place of its circle.
pointPlaces() {
    local mark label
    grep -o '<g class="point" data-labels="[^"]*">.*</g>' "$work/picture.svg" | while IFS= read -r mark; do
        [[ $mark =~ data-labels=\"([^\"]*)\".*cx=\"([^\"]*)\"\ cy=\"([^\"]*)\" ]] || continue
        for label in ${BASH_REMATCH[1]}; do
            echo "$label ${BASH_REMATCH[2]},${BASH_REMATCH[3]}"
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
            # The count line, then one line for each point, as the program
            # reads: each label once, on one mark for each place.
            points=$(head -n 1 "$case/input.txt" | tr -cd '0-9-')
            [ "$points" -ge 0 ] 2>/dev/null || points=0
            [ "$(labels | wc -l)" = "$points" ] || fail "$label: $(labels | wc -l) labels for a count of $points"
            [ -z "$(labels | sort | uniq -d)" ] || fail "$label: a label on two marks"
            [ -z "$(marks | sort | uniq -d)" ] || fail "$label: two marks at one place: $(marks | sort | uniq -d)"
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

# What a picture cannot show it says in a caption: why it is empty, what it
# leaves out, where points stand at one place. Each row: the program, its
# input (printf's format, or lf or grid, made below), the polygons drawn, and
# a caption the picture must hold ("-" for none). The program runs first, so
# that the output is its own.
lfPoints=$(printf '100\n' && for i in $(seq 0 99); do printf '%d %d\n' $((i % 10)) $((i / 10)); done)
gridPoints=$(printf '100\r\n' && for i in $(seq 0 99); do printf '%d %d\r\n' $((i % 10)) $((i / 10)); done)
while IFS='|' read -r program bytes polygons caption; do
    rm -rf "$work/run"
    mkdir "$work/run"
    case $bytes in
    lf) printf '%s\n' "$lfPoints" >"$work/run/input.txt" ;;
    grid) printf '%s\r\n' "$gridPoints" >"$work/run/input.txt" ;;
    *) printf "$bytes" >"$work/run/input.txt" ;;
    esac
    (cd "$work/run" && "${launcher[@]}" "$bin/$program$suffix" >/dev/null </dev/null)
    (cd "$work/run" && "${show[@]}" "$program" >"$work/picture.svg" 2>"$work/notes" </dev/null)
    label="$program on $bytes"
    [ "$(count rectangle)" = "$polygons" ] || fail "$label: $(count rectangle) polygons, expected $polygons"
    captions=$(grep -o '<text class="caption"[^>]*>[^<]*' "$work/picture.svg" | sed 's/<[^>]*>//')
    if [ "$caption" = - ]; then
        [ -z "$captions" ] || fail "$label: captions $captions"
    else
        grep -qF -- "$caption" <<<"$captions" || fail "$label: no caption '$caption' in: $captions"
    fi
    # A failure that the caption tells is told on standard error too.
    if [[ $caption == *' stops on error '* ]]; then
        grep -qF -- "$caption" "$work/notes" || fail "$label: the notes do not say '$caption': $(cat "$work/notes")"
    fi
    [ "$(wc -c <"$work/picture.svg")" -lt 1000000 ] || fail "$label: a picture of $(wc -c <"$work/picture.svg") bytes"
    if [ "$bytes" = grid ]; then
        grep -q '^\.rectangle { fill: none;' "$work/picture.svg" || fail "$label: the rectangles are not outlines"
    fi
    if [ "$bytes" = lf ] || [[ $bytes == '5\r\n0 0'* ]]; then
        [ "$(marks | wc -l)" = 1 ] || fail "$label: $(marks | wc -l) marks for points at one place"
    fi
done <<'EOF'
rects|5\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n|4|All 4 rectangles have corners at one place
rects|5\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n0 0\r\n|4|All 5 points are at one place, (0, 0)
rects|3\r\n7 7\r\n0 0\r\n7 7\r\n|0|output.txt lists no rectangle
rects|lf|4000|156,849 rectangles in output.txt: the first 4,000 are drawn
rects|lf|4000|Points 1–100 are past the end of the text, read as (0, 0)
rects|grid|3305|-
rects|4\r\n0 0\r\n0 2\r\n3 0\r\n|0|output.txt lists no rectangle: no four of the points are the corners of one
axisrects|4\r\n1 0\r\n3 1\r\n2 3\r\n0 2\r\n|0|corners of one along the axes
axisrects|0\r\n|0|input.txt holds no point: its count is 0
rects|9\r\nx\r\n|0|rects stops on error 106 while reading
chains|1 1 1\r\n1\r\nB1 A1\r\n|0|output.txt lists no chain
members|1\r\n1\r\n|0|output.txt lists no item
EOF

# Seven points at each of two places, taken in turn: each mark lists six runs
# of labels and counts the rest, and its title lists them all.
rm -rf "$work/run"
mkdir "$work/run"
{ printf '14\r\n' && for i in $(seq 14); do printf '%d 0\r\n' $((i % 2)); done; } >"$work/run/input.txt"
(cd "$work/run" && "${show[@]}" rects >"$work/picture.svg" 2>/dev/null </dev/null)
grep -qF '<title>7 points 1, 3, 5, 7, 9, 11, 13 at (1, 0)</title>' "$work/picture.svg" &&
    grep -qF '>1, 3, 5, 7, 9, 11 and 1 more</text></g>' "$work/picture.svg" &&
    grep -qF '>2, 4, 6, 8, 10, 12 and 1 more</text></g>' "$work/picture.svg" ||
    fail "labels at two places: $(grep '<g class="point"' "$work/picture.svg")"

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
