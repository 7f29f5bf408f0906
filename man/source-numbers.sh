#!/usr/bin/env bash
# Checks the tables of source numbers in docs/developing.md and in the shared manual
# page against the numbers the programs print:
#   source-numbers.sh SOURCE BIN SUFFIX PROGRAM,... [LAUNCHER...]
# Each program of the build fails once at a check in its own file (output.txt a directory)
# and rects once in the point table's file (no input.txt), which between them
# reach every file that holds a check. Both tables must list exactly those
# files with exactly those numbers, and the worked example must still print
# what the documents show.
set -u
source=$1
bin=$2
suffix=$3
IFS=, read -r -a programs <<<"$4"
shift 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Runs a program in a fresh folder set up by the given command and prints its
# error line without the CR LF.
error_line() {
    local program=$1 setup=$2
    rm -rf "$work/run"
    mkdir "$work/run"
    (cd "$work/run" && eval "$setup" && "${launcher[@]}" "$bin/$program$suffix" </dev/null | tr -d '\r\n')
}
launcher=("$@")

pattern='^Runtime error [0-9]{3} at ([0-9A-F]{4}):[0-9A-F]{4}\.$'
: >"$work/printed"
record() {
    local file=$1 line=$2
    if [[ $line =~ $pattern ]]; then
        echo "${BASH_REMATCH[1]} $file" >>"$work/printed"
    else
        echo "no error line for $file: '$line'"
        failed=1
    fi
}
for program in "${programs[@]}"; do
    # A program's main is PROGRAM.cpp in its own folder.
    main=$(cd "$source" && ls ./*/"$program.cpp")
    record "${main#./}" "$(error_line "$program" ': >input.txt; mkdir output.txt')"
done
example=$(error_line rects :)
record rectangles/Points.cpp "$example"
LC_ALL=C sort -u "$work/printed" -o "$work/printed"

# The developers' table's rows: | `SSSS` | `folder/file.cpp` | ...
sed -n 's/^| `\([0-9A-F]\{4\}\)` | `\([^`]*\)` |.*/\1 \2/p' "$source/docs/developing.md" | LC_ALL=C sort >"$work/developing"
# The page's entries: .B SSSS, then the file as the first word of the next line.
awk '/^\.B [0-9A-F][0-9A-F][0-9A-F][0-9A-F]$/ { number = $2; next }
     number != "" { print number, $1 } { number = "" }' "$source/man/batchprograms.1" | LC_ALL=C sort >"$work/page"
for document in developing page; do
    if ! diff "$work/printed" "$work/$document" >"$work/diff"; then
        echo "the $document's table differs from the printed numbers (< printed, > $document):"
        cat "$work/diff"
        failed=1
    fi
done

# The worked example: rects without input.txt, and the line its location names.
shown='Runtime error 002 at 3D36:0006.'
if [ "$example" != "$shown" ]; then
    echo "rects without input.txt prints '$example', the documents show '$shown'"
    failed=1
fi
for document in docs/developing.md man/batchprograms.1; do
    if ! grep -qF "$shown" "$source/$document"; then
        echo "$document no longer shows '$shown'"
        failed=1
    fi
done
if [ "$(sed -n 6p "$source/rectangles/Points.cpp")" != '    CheckIO();' ]; then
    echo "line 6 of rectangles/Points.cpp is no longer the check the documents show"
    failed=1
fi
exit $failed
