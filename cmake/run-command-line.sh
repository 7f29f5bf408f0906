#!/usr/bin/env bash
# Checks what a program makes of its arguments:
#   run-command-line.sh PROGRAM NAME VERSION SAMPLE [LAUNCHER...]
# --help or --version alone prints the usage or the version, exits 0 and
# touches no file, in a folder with or without input.txt and output.txt. Any
# other arguments are ignored: the program runs on the sample's input.txt and
# writes its expected.txt.
set -u
program=$1
name=$2
version=$3
sample=$4
shift 4
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Each row: the folder's files before the run, what the program must do, then
# its arguments. A folder "sample" holds the sample's input.txt and an earlier
# output.txt; "empty" holds nothing.
cases=(
    "sample help --help"
    "empty help --help"
    "sample version --version"
    "empty version --version"
    "sample run --help --version"
    "sample run --version --help"
    "sample run --help x"
    "sample run x --help"
    "sample run -h"
    "sample run --HELP"
    "sample run --version=1"
    "sample run help"
    "sample run --"
    "sample run -"
)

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
        if [ "$expect" = help ]; then
            [ "$(head -n 1 "$work/text")" = "Usage: $name [--help | --version]" ] ||
                problems+=("the first line is not the usage line")
            for words in input.txt output.txt "batchprograms check $name" "CR LF"; do
                grep -qF -- "$words" "$work/text" || problems+=("the usage does not name '$words'")
            done
            grep -qE "man $name\$|page of $name in README.txt" "$work/text" ||
                problems+=("the usage does not say where the manual page is")
        else
            [ "$(head -n 1 "$work/text")" = "$name (batchprograms) $version" ] ||
                problems+=("the first line is not '$name (batchprograms) $version'")
            grep -qF "MIT licence" "$work/text" || problems+=("the version does not name the MIT licence")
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
