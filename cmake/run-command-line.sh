#!/usr/bin/env bash
# Checks what a program makes of its arguments:
#   run-command-line.sh PROGRAM NAME VERSION SOURCE [LAUNCHER...]
# -h or --help alone prints the usage, -V or --version alone the version; each
# exits 0 and touches no file, in a folder with or without input.txt and
# output.txt, and both spellings print the same text. The usage is laid out as
# a small tool's: the usage line, then the one-line summary of the program's
# manual page in SOURCE/man, then a blank line, no line over 79 characters.
# Every line ends as the host's lines do (CR LF on Windows, LF elsewhere),
# with no empty line after it that the text does not mean.
# Any other arguments are ignored: the program runs on the sample's input.txt
# in SOURCE/examples and writes its expected.txt.
set -u
program=$1
name=$2
version=$3
source=$4
shift 4
launcher=("$@")
sample=$source/examples/$name

# The title line of the page, "NAME \- what it does", as a sentence.
summary=$(sed -n "s/^$name \\\\- //p" "$source/man/$name.1")
summary="${summary^}."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Each row: the folder's files before the run, what the program must do, then
# its arguments. A folder "sample" holds the sample's input.txt and an earlier
# output.txt; "empty" holds nothing.
cases=(
    "sample help --help"
    "empty help --help"
    "sample help -h"
    "empty help -h"
    "sample version --version"
    "empty version --version"
    "sample version -V"
    "empty version -V"
    "sample run --help --version"
    "sample run --version --help"
    "sample run -h -V"
    "sample run --help x"
    "sample run x --help"
    "sample run -h x"
    "sample run x -V"
    "sample run -h -h"
    "sample run -H"
    "sample run -v"
    "sample run -hV"
    "sample run --h"
    "sample run -help"
    "sample run --HELP"
    "sample run --version=1"
    "sample run help"
    "sample run --"
    "sample run -"
)

# shellcheck source=line-ends.sh
source "$(dirname "$0")/line-ends.sh"
host=posix
[[ $program == *.exe ]] && host=windows

# Lists a folder's files with their bytes, so that any change shows.
snapshot() {
    (cd "$1" && for file in $(LC_ALL=C ls -A); do
        echo "== $file"
        od -c "$file"
    done)
}

# Runs one row; the arguments go to the program as separate words.
check() {
    local folder=$1 expect=$2
    shift 2
    local row="$folder $expect $*"
    rm -rf "$work/run"
    mkdir "$work/run"
    if [ "$folder" = sample ]; then
        cp "$sample/input.txt" "$work/run/input.txt"
        printf 'an earlier output\r\n' >"$work/run/output.txt"
    fi
    snapshot "$work/run" >"$work/before"
    (cd "$work/run" && "${launcher[@]}" "$program" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null)
    local code=$?
    tr -d '\r' <"$work/stdout" >"$work/text"
    local problems=()
    [ "$code" = 0 ] || problems+=("exit code $code, expected 0")
    case $expect in
    help | version)
        snapshot "$work/run" >"$work/after"
        cmp -s "$work/before" "$work/after" || problems+=("the folder's files changed")
        local problem
        while IFS= read -r problem; do
            problems+=("$problem")
        done < <(lineEndProblems "$work/stdout" $host "$([ "$expect" = version ] && echo none)")
        if [ "$expect" = help ]; then
            [ "$(sed -n 1p "$work/text")" = "Usage: $name [-h | --help | -V | --version]" ] ||
                problems+=("the first line is not the usage line")
            [ "$(sed -n 2p "$work/text")" = "$summary" ] ||
                problems+=("the second line is not the page's summary '$summary'")
            [ -z "$(sed -n 3p "$work/text")" ] || problems+=("no blank line follows the summary")
            for words in input.txt output.txt "batchprograms check $name" "CR LF" "-h, --help" "-V, --version" \
                "Any other arguments are ignored"; do
                grep -qF -- "$words" "$work/text" || problems+=("the usage does not name '$words'")
            done
            grep -qE "man $name\$|page of $name in README.txt" "$work/text" ||
                problems+=("the usage does not say where the manual page is")
            grep -q '.\{80\}' "$work/text" && problems+=("a line is longer than 79 characters")
        else
            [ "$(head -n 1 "$work/text")" = "$name (batchprograms) $version" ] ||
                problems+=("the first line is not '$name (batchprograms) $version'")
            grep -qF "MIT licence" "$work/text" || problems+=("the version does not name the MIT licence")
        fi
        # Each spelling of an option prints what the first one printed.
        if [ -f "$work/$expect.first" ]; then
            cmp -s "$work/$expect.first" "$work/stdout" || problems+=("the $expect text differs from the one of '$(<"$work/$expect.row")'")
        else
            cp "$work/stdout" "$work/$expect.first"
            echo "$row" >"$work/$expect.row"
        fi
        ;;
    run)
        [ -s "$work/stdout" ] && problems+=("standard output is not empty")
        cmp -s "$sample/input.txt" "$work/run/input.txt" || problems+=("input.txt changed")
        cmp -s "$sample/expected.txt" "$work/run/output.txt" || problems+=("output.txt is not the sample's expected.txt")
        ;;
    esac
    if [ ${#problems[@]} -gt 0 ]; then
        echo "$name with the row '$row':"
        printf '    %s\n' "${problems[@]}"
        echo "    standard output:"
        sed 's/^/        /' "$work/stdout"
        echo "    standard error:"
        sed 's/^/        /' "$work/stderr"
        failed=1
    fi
}

for row in "${cases[@]}"; do
    # The words of a row hold no blanks of their own.
    # shellcheck disable=SC2086
    check $row
done
# An empty argument is an argument like any other.
check sample run ""
exit $failed
