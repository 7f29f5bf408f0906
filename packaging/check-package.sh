#!/usr/bin/env bash
# Installs and packs a build, unpacks each package and runs each program from
# it on its sample:
#   check-package.sh linux|windows VERSION CMAKE CPACK OBJDUMP BUILD SOURCE [LAUNCHER...]
# The installed tree and every package must hold exactly the expected files:
# the programs of the build's bin/, stripped and needing nothing beyond the
# system, the manual pages and the licence. Each program with a sample in
# SOURCE/examples must write the sample's expected.txt, and the checker must
# find nothing wrong with the sample. The .deb must also be refused beside
# Debian's members, install into a scratch root with dpkg, run from there,
# remove without a trace, and pass lintian without an error or a warning.
set -u
kind=$1
version=$2
cmake=$3
cpack=$4
objdump=$5
build=$6
source=$7
shift 7
launcher=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# What differs between the kinds: the programs' suffix and folder in the
# package, the archive's type, and the shared libraries a program may need (a
# static Linux program names none; a Windows one only the two that every
# Windows has).
if [ "$kind" = windows ]; then
    suffix=.exe bindir=. archiveType=zip allowed="KERNEL32.dll msvcrt.dll "
else
    suffix= bindir=bin archiveType=tar.gz allowed=
fi

# The programs are whatever the build put in bin/; the pages whatever man/ holds.
programs=($(cd "$build/bin" && for file in *"$suffix"; do [ -f "$file" ] && echo "${file%"$suffix"}"; done))
pages=($(cd "$source/man" && for page in *.1; do echo "${page%.1}"; done))
if [ ${#programs[@]} = 0 ] || [ ${#pages[@]} = 0 ]; then
    echo "no programs in $build/bin or no pages in $source/man"
    exit 1
fi

expected=()
if [ "$kind" = windows ]; then
    for program in "${programs[@]}"; do expected+=("$program.exe"); done
    expected+=(README.txt LICENSE.txt)
else
    for program in "${programs[@]}"; do expected+=("bin/$program"); done
    for page in "${pages[@]}"; do expected+=("share/man/man1/$page.1"); done
    expected+=(share/doc/batchprograms/LICENSE)
fi

# Lists the files under a folder, one path a line, in a fixed order.
files() {
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}

same_files() {
    local what=$1 folder=$2
    shift 2
    if ! diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(files "$folder") >"$work/diff"; then
        echo "$what does not hold exactly the expected files (< missing, > extra):"
        cat "$work/diff"
        failed=1
    fi
}

same_bytes() {
    local what=$1 expected=$2 actual=$3
    if ! cmp -s "$expected" "$actual"; then
        echo "$what differs from $expected"
        failed=1
    fi
}

# Checks each program in a folder: stripped, needing only the system, and
# writing its sample's expected output.
check_programs() {
    local what=$1 folder=$2
    local program executable needed run code checker
    for program in "${programs[@]}"; do
        executable=$folder/$program$suffix
        [ -f "$executable" ] || continue
        if ! "$objdump" -t "$executable" 2>&1 | grep -q 'no symbols'; then
            echo "$program$suffix in $what keeps its symbols"
            failed=1
        fi
        needed=$("$objdump" -p "$executable" | sed -n 's/^[[:space:]]*\(NEEDED\|DLL Name:\)[[:space:]]*//p' |
            LC_ALL=C sort | tr '\n' ' ')
        if [ "$needed" != "$allowed" ]; then
            echo "$program$suffix in $what needs '$needed', expected '$allowed'"
            failed=1
        fi

        [ -f "$source/examples/$program/input.txt" ] || continue
        run=$work/run-$program
        rm -rf "$run"
        mkdir "$run"
        cp "$source/examples/$program/input.txt" "$run/input.txt"
        (cd "$run" && "${launcher[@]}" "$executable" >"$work/stdout" </dev/null)
        code=$?
        if [ "$code" != 0 ] || [ -s "$work/stdout" ]; then
            echo "$program$suffix in $what exited with $code, printing:"
            cat "$work/stdout"
            failed=1
        elif ! cmp -s "$source/examples/$program/expected.txt" "$run/output.txt"; then
            echo "$program$suffix in $what wrote another output.txt than examples/$program/expected.txt"
            failed=1
        fi
        # The checker beside the programs finds nothing wrong with a sample.
        checker=$folder/batchprograms$suffix
        if [ -f "$checker" ] &&
            ! (cd "$source/examples/$program" && "${launcher[@]}" "$checker" check "$program" >"$work/stdout" </dev/null); then
            echo "batchprograms$suffix check $program in $what finds problems in the sample:"
            cat "$work/stdout"
            failed=1
        fi
    done
}

if ! "$cmake" --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    exit 1
fi
same_files "the installed tree" "$work/prefix" "${expected[@]}"

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
archives=("$work"/packages/*."$archiveType")
if [ ${#archives[@]} != 1 ] || [ ! -f "${archives[0]}" ]; then
    echo "expected one archive, found: ${archives[*]}"
    exit 1
fi
archive=${archives[0]}
name=$(basename "$archive" ".$archiveType")
if [[ $name != batchprograms-$version-$kind-* ]]; then
    echo "package $name is not named batchprograms-$version-$kind-..."
    failed=1
fi
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$archive")
top=$work/unpacked/$name
if [ ! -d "$top" ]; then
    echo "the package does not unpack into the folder $name"
    exit 1
fi
same_files "the package" "$top" "${expected[@]}"
check_programs "the package" "$top/$bindir"
if [ "$kind" = windows ]; then
    # The licence reads in any Windows editor: every line ends with CR LF.
    if grep -q $'[^\r]$' "$top/LICENSE.txt" || ! cmp -s <(tr -d '\r' <"$top/LICENSE.txt") "$source/LICENSE"; then
        echo "LICENSE.txt is not LICENSE with CR LF line ends"
        failed=1
    fi
    # The readme speaks to a Windows user, who has no Unix shell at hand.
    if grep -inwE 'sed|printf|linux|unix2dos|man' "$top/README.txt" >"$work/unix"; then
        echo "README.txt speaks of Unix tools or hosts:"
        cat "$work/unix"
        failed=1
    fi
    exit $failed
fi
same_bytes "the package's share/doc/batchprograms/LICENSE" "$source/LICENSE" "$top/share/doc/batchprograms/LICENSE"

# The .deb: Debian's layout, then a scratch root that dpkg installs into and
# removes from, which needs root's rights on its files.
debs=("$work"/packages/*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one .deb, found: ${debs[*]}"
    exit 1
fi
deb=${debs[0]}
# The .deb is for the processor of its programs, which a cross build's
# emulator runs here.
case $("$objdump" -f "$build/bin/${programs[0]}" | sed -n 's/^architecture: \([^,]*\).*/\1/p') in
i386:x86-64) architecture=amd64 ;;
aarch64) architecture=arm64 ;;
*) architecture=unknown ;;
esac
if [ "$(basename "$deb")" != "batchprograms_${version}_$architecture.deb" ]; then
    echo "the .deb is named $(basename "$deb"), expected batchprograms_${version}_$architecture.deb"
    failed=1
fi
debExpected=(usr/share/doc/batchprograms/copyright usr/share/doc/batchprograms/changelog.gz
    usr/share/lintian/overrides/batchprograms)
for program in "${programs[@]}"; do debExpected+=("usr/bin/$program"); done
for page in "${pages[@]}"; do debExpected+=("usr/share/man/man1/$page.1.gz"); done
dpkg-deb -x "$deb" "$work/deb"
same_files "the .deb" "$work/deb" "${debExpected[@]}"
same_bytes "the .deb's copyright" "$source/LICENSE" "$work/deb/usr/share/doc/batchprograms/copyright"
for page in "${pages[@]}"; do
    gzip -dc "$work/deb/usr/share/man/man1/$page.1.gz" >"$work/page" 2>/dev/null
    same_bytes "the .deb's $page.1.gz unpacked" "$source/man/$page.1" "$work/page"
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkgRoot=(dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-not-root)
[ "$architecture" = "$(dpkg --print-architecture)" ] || dpkgRoot+=(--force-architecture)

# Beside a stand-in for Debian's members, which ships /usr/bin/members too,
# dpkg refuses the .deb before it unpacks a file of it.
stand=$work/members-package
mkdir -p "$stand/DEBIAN" "$stand/usr/bin"
printf '#!/bin/sh\n' >"$stand/usr/bin/members"
printf '%s\n' 'Package: members' 'Version: 1' 'Architecture: all' 'Maintainer: nobody <nobody@example.org>' \
    "Description: a stand-in for Debian's members" >"$stand/DEBIAN/control"
dpkg-deb --root-owner-group -b "$stand" "$work/members.deb" >/dev/null
if ! "${dpkgRoot[@]}" -i "$work/members.deb" >"$work/dpkg.log" 2>&1; then
    echo "dpkg does not install the stand-in for members:"
    cat "$work/dpkg.log"
    failed=1
elif LC_ALL=C "${dpkgRoot[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || ! grep -q 'conflicting packages' "$work/dpkg.log"; then
    echo "dpkg does not refuse the .deb for its conflict with members:"
    cat "$work/dpkg.log"
    failed=1
elif [ "$(files "$root/usr")" != bin/members ]; then
    echo "the refused .deb leaves files beside members':"
    files "$root/usr"
    failed=1
fi
"${dpkgRoot[@]}" --purge members batchprograms >/dev/null 2>&1

if ! "${dpkgRoot[@]}" -i "$deb" >"$work/dpkg.log" 2>&1; then
    echo "dpkg does not install the .deb:"
    cat "$work/dpkg.log"
    failed=1
else
    check_programs "the .deb installed by dpkg" "$root/usr/bin"
    if ! "${dpkgRoot[@]}" -r batchprograms >"$work/dpkg.log" 2>&1; then
        echo "dpkg does not remove the package:"
        cat "$work/dpkg.log"
        failed=1
    fi
    left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
    if [ -n "$left" ]; then
        echo "removing the package leaves:"
        echo "$left"
        failed=1
    fi
fi

if command -v lintian >/dev/null; then
    if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
        echo "lintian finds errors or warnings in the .deb:"
        cat "$work/lintian.log"
        failed=1
    fi
else
    echo "lintian is not installed (apt-get install -y lintian): the .deb is not linted"
fi
exit $failed
