#!/usr/bin/env bash
# Builds the packages into build-packages/: bash packaging/build.sh [linux|windows]
#   linux    the static Linux programs with their manual pages and the licence,
#            as a .tar.gz and a .deb; needs CMake, Ninja and g++
#   windows  the stripped Windows executables with a plain-text readme and the
#            licence, as a .zip; needs the mingw-w64 compiler and groff too
# With no argument it builds both. Neither needs GoogleTest or Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
    echo "usage: bash packaging/build.sh [linux|windows]" >&2
    exit 2
}
[ $# -le 1 ] || usage
case ${1:-both} in
linux) kinds=(linux) ;;
windows) kinds=(windows) ;;
both) kinds=(linux windows) ;;
*) usage ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
built=()
for kind in "${kinds[@]}"; do
    if [ "$kind" = linux ]; then
        echo "== Linux packages: building the programs in build-programs/"
        cmake --workflow --preset package-linux >"$log" 2>&1 || { cat "$log"; exit 1; }
        built+=(build-packages/*.tar.gz build-packages/*.deb)
    else
        echo "== Windows package: cross-building the programs in build-windows/"
        cmake --workflow --preset package-windows >"$log" 2>&1 || { cat "$log"; exit 1; }
        built+=(build-packages/*.zip)
    fi
done
ls -l "${built[@]}"
