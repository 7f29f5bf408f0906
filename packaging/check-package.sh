#!/usr/bin/env bash
# Installs and packs a build, unpacks the package and runs each program from it
# on its sample, and the checker on each sample:
#   check-package.sh linux|windows VERSION CMAKE CPACK OBJDUMP BUILD EXAMPLES [LAUNCHER...]
# Both the installed tree and the unpacked package must hold exactly the
# expected files, the programs stripped and needing nothing beyond the system,
# and each program's output must match the sample's expected.txt.
set -u
kind=$1
version=$2
cmake=$3
cpack=$4
objdump=$5
build=$6
examples=$7
shift 7

programs=(chains rects axisrects toroman fromroman members)
pages=(batchprograms "${programs[@]}")
expected=()
if [ "$kind" = windows ]; then
    suffix=.exe
    for program in "${programs[@]}" batchprograms; do expected+=("$program.exe"); done
    expected+=(README.txt)
else
    suffix=
    for program in "${programs[@]}" batchprograms; do expected+=("bin/$program"); done
    for page in "${pages[@]}"; do expected+=("share/man/man1/$page.1"); done
fi
[ "$kind" = windows ] && bindir=. || bindir=bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Lists the files under a folder, one path a line, in a fixed order.
files() {
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}

same_files() {
    local what=$1 folder=$2
    if ! diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(files "$folder") >"$work/diff"; then
        echo "$what does not hold exactly the expected files (< missing, > extra):"
        cat "$work/diff"
        failed=1
    fi
}

if ! "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    exit 1
fi
same_files "the installed tree" "$work/prefix"

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
packages=("$work"/packages/*.tar.gz "$work"/packages/*.zip)
packages=($(for package in "${packages[@]}"; do [ -f "$package" ] && echo "$package"; done))
if [ ${#packages[@]} != 1 ]; then
    echo "expected one package, found: ${packages[*]}"
    exit 1
fi
package=${packages[0]}
name=$(basename "$package")
name=${name%.tar.gz}
name=${name%.zip}
if [[ $name != batchprograms-$version-$kind-* ]]; then
    echo "package $name is not named batchprograms-$version-$kind-..."
    failed=1
fi
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$package")
top=$work/unpacked/$name
if [ ! -d "$top" ]; then
    echo "the package does not unpack into the folder $name"
    exit 1
fi
same_files "the package" "$top"

# A shipped program is stripped, and a static Linux program names no shared
# library; a Windows one only the two that every Windows has.
check_binary() {
    local program=$1 executable=$2
    if ! "$objdump" -t "$executable" 2>&1 | grep -q 'no symbols'; then
        echo "$program$suffix keeps its symbols"
        failed=1
    fi
    needed=$("$objdump" -p "$executable" | sed -n 's/^[[:space:]]*\(NEEDED\|DLL Name:\)[[:space:]]*//p' | LC_ALL=C sort | tr '\n' ' ')
    allowed=
    [ "$kind" = windows ] && allowed="KERNEL32.dll msvcrt.dll "
    if [ "$needed" != "$allowed" ]; then
        echo "$program$suffix needs '$needed', expected '$allowed'"
        failed=1
    fi
}

checker=$top/$bindir/batchprograms$suffix
[ -f "$checker" ] && check_binary batchprograms "$checker"
for program in "${programs[@]}"; do
    executable=$top/$bindir/$program$suffix
    [ -f "$executable" ] || continue
    check_binary "$program" "$executable"

    run=$work/run-$program
    mkdir "$run"
    cp "$examples/$program/input.txt" "$run/input.txt"
    (cd "$run" && "$@" "$executable" >"$work/stdout" </dev/null)
    code=$?
    if [ "$code" != 0 ] || [ -s "$work/stdout" ]; then
        echo "$program$suffix from the package exited with $code, printing:"
        cat "$work/stdout"
        failed=1
    elif ! cmp -s "$examples/$program/expected.txt" "$run/output.txt"; then
        echo "$program$suffix from the package wrote another output.txt than $examples/$program/expected.txt"
        failed=1
    fi
    if [ -f "$checker" ] && ! (cd "$examples/$program" && "$@" "$checker" check "$program" >"$work/stdout" </dev/null); then
        echo "batchprograms$suffix check $program from the package finds problems in the sample:"
        cat "$work/stdout"
        failed=1
    fi
done
exit $failed
