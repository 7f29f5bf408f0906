#!/usr/bin/env bash
# Runs the commands that the README gives a user to type, as it shows them,
# and checks what they do: readme-commands.sh SOURCE BUILD VERSION
# Each block below must stand in the README word for word as an indented
# block; it runs under bash with a scratch HOME and BUILD/bin first on PATH.
# The walk-through must print its output and draw its picture, the checker
# must report a file with LF line ends and pass it once fixed, and each
# many-folder one-liner, over a few folders of which one fails, must print
# that folder with its error line and nothing else, and end non-zero. The
# packages it names must carry VERSION, as every version it names must, the
# CMake versions it names must be the build's and the presets' own, and its
# picture of a sample must be the one that batchprograms show draws.
set -u
source=$1
build=$2
version=$3
readme=$(<"$source/README.md")
failed=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export PATH=$build/bin:$PATH
mkdir "$HOME"

fail() {
    echo "$1"
    failed=1
}

# Fails unless the README holds the block, each line indented by four blanks.
shown() {
    local block
    block=$(sed 's/^/    /' <<<"$1")
    if [[ $readme != *$'\n\n'"$block"$'\n\n'* ]]; then
        fail "README.md does not show this block:"
        echo "$block"
    fi
}

# Runs a block in a fresh shell in HOME; its output goes to $work/out.
run() {
    (cd "$HOME" && bash -c "$1") >"$work/out" 2>"$work/err"
}

# A failure of a block that ran: its output follows.
problem() {
    fail "$1"
    echo "    standard output:"
    sed 's/^/        /' "$work/out"
    echo "    standard error:"
    sed 's/^/        /' "$work/err"
}

have_checker=0
[ -x "$build/bin/batchprograms" ] && have_checker=1
[ $have_checker = 1 ] || echo "no checker in $build/bin: the blocks that call it run without it"

install='cmake --install build-programs --strip --prefix ~/.local'
shown "$install"
run "${install/build-programs/$build}"
for file in bin/axisrects share/man/man1/axisrects.1 share/doc/batchprograms/LICENSE; do
    [ -f "$HOME/.local/$file" ] || problem "the install from source gives no ~/.local/$file"
done

walk='mkdir -p ~/jobs/first
cd ~/jobs/first
printf '"'"'4\r\n0 0\r\n0 2\r\n3 0\r\n3 2\r\n'"'"' >input.txt
axisrects
echo "exit code $?"
cat output.txt'
shown "$walk"
run "$walk"
[ "$(<"$work/out")" = $'exit code 0\n1 4 2 3\r' ] || problem "the walk-through does not print exit code 0 and 1 4 2 3"

# The picture of that run, in its folder: one rectangle through four points.
show='batchprograms show axisrects >picture.svg'
shown "$show"
if [ $have_checker = 1 ]; then
    run "cd ~/jobs/first && $show"
    picture=$HOME/jobs/first/picture.svg
    if ! head -c 4 "$picture" | grep -q '^<svg' || [ "$(grep -c 'class="rectangle"' "$picture")" != 1 ] ||
        [ "$(grep -c '<g class="point"' "$picture")" != 4 ]; then
        problem "the picture of the walk-through is not one rectangle through four points"
    fi
    rm -f "$picture"
fi

lf='mkdir -p ~/jobs/lf
tr -d '"'"'\r'"'"' <~/jobs/first/input.txt >~/jobs/lf/input.txt
batchprograms check axisrects ~/jobs/lf
echo "exit code $?"'
shown "$lf"
if [ $have_checker = 1 ]; then
    run "$lf"
    grep -qE "^$HOME/jobs/lf/input.txt:[0-9]+:[0-9]+: (warning|error): " "$work/out" ||
        problem "the check of a file with LF line ends reports no line of it"
    [ "$(tail -n 1 "$work/out")" = "exit code 1" ] || problem "the check of a file with LF line ends does not exit with 1"
else
    run "${lf%%batchprograms*}"
fi
fix="sed -i 's/\$/\\r/' ~/jobs/lf/input.txt"
shown "$fix"
run "$fix"
cmp -s "$HOME/jobs/first/input.txt" "$HOME/jobs/lf/input.txt" || problem "the fix does not give back the CR LF file"
if [ $have_checker = 1 ]; then
    run 'batchprograms check axisrects ~/jobs/lf' || problem "the check still reports the fixed file"
fi

# The many-folder runs: first and lf pass the check and run; broken's
# output.txt is a directory, which the check reports, so that a one-liner
# runs nothing, and which its run, without the check, fails on.
mkdir -p "$HOME/jobs/broken/output.txt"
cp "$HOME/jobs/first/input.txt" "$HOME/jobs/broken/input.txt"
check_line='batchprograms check axisrects ~/jobs/*/ &&'
xargs_block="$check_line"'
    printf '"'"'%s\0'"'"' ~/jobs/*/ | xargs -0 -P "$(nproc)" -n 1 sh -c '"'"'line=$(cd "$1" && axisrects) || { echo "$1: $line" | tr -d "\r"; exit 1; }'"'"' sh'
parallel_block="$check_line"'
    parallel '"'"'line=$(cd {} && axisrects) || { echo {}: "$line" | tr -d "\r"; exit 1; }'"'"' ::: ~/jobs/*/'
ssh_block="$check_line"'
    parallel --sshlogin server1,server2,: '"'"'line=$(cd {} && axisrects) || { echo {}: "$line" | tr -d "\r"; exit 1; }'"'"' ::: ~/jobs/*/'
for name in xargs parallel ssh; do
    block_name=${name}_block
    block=${!block_name}
    shown "$block"
    # This machine stands in for the others.
    block=${block/server1,server2,:/:}
    [ $have_checker = 1 ] || block=${block#"$check_line"}
    if [ $name != xargs ] && ! command -v parallel >/dev/null; then
        echo "GNU parallel is not installed (apt-get install -y parallel): its one-liners are not run"
        continue
    fi
    rm -f "$HOME"/jobs/{first,lf}/output.txt
    if [ $have_checker = 1 ]; then
        if run "$block"; then
            problem "the $name one-liner ends with exit code 0 though the check reports an error"
        fi
        grep -q "^$HOME/jobs/broken/input.txt: error: output.txt is a folder" "$work/out" ||
            problem "the $name one-liner's check does not report broken's output.txt"
        [ -e "$HOME/jobs/first/output.txt" ] && problem "the $name one-liner runs a folder though the check failed"
        block=${block#"$check_line"}
    fi
    if run "$block"; then
        problem "the $name one-liner ends with exit code 0 though a folder failed"
    fi
    pattern="^$HOME/jobs/broken/: Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\$"
    if [ "$(wc -l <"$work/out")" != 1 ] || ! grep -qE "$pattern" "$work/out"; then
        problem "the $name one-liner does not print the failed folder alone, with its error line and no CR"
    fi
    for folder in first lf; do
        cmp -s "$HOME/jobs/$folder/output.txt" <(printf '1 4 2 3\r\n') ||
            problem "the $name one-liner does not run axisrects in ~/jobs/$folder"
    done
done

# batchprograms run over the same folders, its folders as arguments, from
# find, and in blocks handed out by GNU parallel: broken fails with error 5
# and is reported so, the others run, and the exit code is not 0 (for the
# blocks of GNU parallel, that of the join by batchprograms report, since
# parallel takes exit code 1 of a block as done).
run_block='batchprograms run axisrects --report ~/jobs/report.jsonl ~/jobs/*/'
find_block="find ~/jobs -name input.txt -printf '%h\\0' | batchprograms run axisrects -0 --report ~/jobs/report.jsonl -"
pipe_block="printf '%s\\n' ~/jobs/*/ >~/jobs/list
parallel --pipe -N 1000 -j 1 --retries 3 --sshlogin server1,server2,: \\
    'batchprograms run axisrects --no-progress --resume --report ~/jobs/report-{#}.jsonl - || [ \$? = 1 ]' <~/jobs/list"
join_block='batchprograms report --expect ~/jobs/list ~/jobs/report-*.jsonl'
for name in run find pipe; do
    block_name=${name}_block
    block=${!block_name}
    shown "$block"
    [ $name = pipe ] && shown "$join_block"
    if [ $have_checker = 0 ]; then
        continue
    fi
    if [ $name = pipe ] && ! command -v parallel >/dev/null; then
        echo "GNU parallel is not installed (apt-get install -y parallel): its blocks are not run"
        continue
    fi
    rm -f "$HOME"/jobs/{first,lf}/output.txt "$HOME"/jobs/report*.jsonl "$HOME"/jobs/list
    # This machine stands in for the others.
    report=$HOME/jobs/report.jsonl
    if [ $name = pipe ]; then
        run "${block/server1,server2,:/:}" || problem "the pipe block ends with exit code $? though only a folder failed"
        report=$HOME/jobs/report-1.jsonl
        block=$join_block
    fi
    if run "$block"; then
        problem "the $name block ends with exit code 0 though a folder failed"
    fi
    [ $name = pipe ] && ! grep -qx 'batchprograms report: 2 ok, 1 failed, 0 held, 0 not run' "$work/out" &&
        problem "the join of the pipe block does not count 2 ok and broken failed"
    [ "$(grep -c . "$report" 2>/dev/null)" = 3 ] || problem "the $name block does not report 3 folders"
    grep -qE '^\{"folder":"[^"]*/jobs/broken/?","status":"failed","exit":5,"error":"Runtime error 005 at ' "$report" ||
        problem "the $name block does not report broken as failed with error 5"
    for folder in first lf; do
        grep -qE "^\\{\"folder\":\"[^\"]*/jobs/$folder/?\",\"status\":\"ok\"" "$report" ||
            problem "the $name block does not report ~/jobs/$folder as ok"
        cmp -s "$HOME/jobs/$folder/output.txt" <(printf '1 4 2 3\r\n') ||
            problem "the $name block does not run axisrects in ~/jobs/$folder"
    done
done
rm -f "$HOME"/jobs/report*.jsonl "$HOME"/jobs/list

# With --check broken is held before its run, with the checker's finding,
# and the others run.
check_block='batchprograms run axisrects --check --report ~/jobs/report.jsonl ~/jobs/*/'
shown "$check_block"
if [ $have_checker = 1 ]; then
    rm -f "$HOME"/jobs/{first,lf}/output.txt
    if run "$check_block"; then
        problem "the --check block ends with exit code 0 though a folder was held"
    fi
    report=$HOME/jobs/report.jsonl
    grep -qE '^\{"folder":"[^"]*/jobs/broken/?","status":"held","exit":null,.*"check":"[^"]*broken/input.txt: error: output.txt is a folder' "$report" ||
        problem "the --check block does not report broken as held for its output.txt"
    for folder in first lf; do
        cmp -s "$HOME/jobs/$folder/output.txt" <(printf '1 4 2 3\r\n') ||
            problem "the --check block does not run axisrects in ~/jobs/$folder"
    done
    rm -f "$HOME"/jobs/report*.jsonl
fi

# The test suite's one-line command is the one CI runs first.
suite='cmake --workflow --preset default'
[[ $readme == *"&& $suite"$'\n'* ]] || fail "README.md does not give '$suite' as its test command"
grep -qx "$suite" "$source/.ci/run" || fail ".ci/run does not run '$suite'"
grep -q 'bash examples/run.sh' <<<"$readme" || fail "README.md does not give 'bash examples/run.sh'"
# The build's floor is the lower bound of cmake_minimum_required; the presets'
# is the first CMake that reads their file's version (a new version of the
# file joins the table).
floor=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*\.[0-9]*\).*/\1/p' "$source/CMakeLists.txt")
presets=$(sed -n 's/^  "version": \([0-9]*\),$/\1/p' "$source/CMakePresets.json")
declare -A presetsCMake=([6]=3.25)
[[ $readme == *"The build needs CMake $floor or newer"* ]] ||
    fail "README.md does not say that the build needs CMake $floor, the floor of CMakeLists.txt"
[ -n "${presetsCMake[$presets]:-}" ] && [[ $readme == *"CMakePresets.json\`, which needs CMake ${presetsCMake[$presets]}"* ]] ||
    fail "README.md does not name CMake ${presetsCMake[$presets]:-?}, which reads version $presets of CMakePresets.json"
shown 'cmake -S . -B build-programs -G Ninja -DBUILD_TESTS=OFF && cmake --build build-programs'
for package in "batchprograms_${version}_amd64.deb" "batchprograms-$version-linux-x86_64.tar.gz" \
    "batchprograms-$version-web.zip"; do
    grep -qF "build-packages/$package" <<<"$readme" || fail "README.md does not name the package $package"
done
# Every version the README names, in a package's name or anywhere else, is
# the project's: CMake's and the releases' versions have two parts, and an
# address four.
for named in $(grep -oP '(?<![0-9.])[0-9]+\.[0-9]+\.[0-9]+(?![.0-9])' <<<"$readme" | sort -u); do
    [ "$named" = "$version" ] || fail "README.md names version $named, not the project's $version"
done
# The picture of the rects sample that the README shows is the one that
# batchprograms show draws of it now.
grep -qF '](examples/rects/picture.svg)' <<<"$readme" || fail "README.md does not show examples/rects/picture.svg"
if [ $have_checker = 1 ]; then
    mkdir "$work/picture"
    cp "$source/examples/rects/input.txt" "$work/picture/"
    cp "$source/examples/rects/expected.txt" "$work/picture/output.txt"
    batchprograms show rects "$work/picture" >"$work/picture.svg" 2>"$work/err"
    cmp -s "$work/picture.svg" "$source/examples/rects/picture.svg" ||
        fail "examples/rects/picture.svg is not what batchprograms show rects draws of the sample and its expected.txt"
fi
exit $failed
