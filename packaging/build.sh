#!/usr/bin/env bash
# Builds the packages into build-packages/:
#   bash packaging/build.sh [linux|linux-arm64|windows|web]
#   linux        the static Linux programs with their manual pages and the
#                licence, as a .tar.gz and a .deb; needs CMake, Ninja and g++
#   linux-arm64  the same for Linux on ARM64, cross-built; needs
#                g++-aarch64-linux-gnu too
#   windows      the stripped Windows executables with a plain-text readme and
#                the licence, as a .zip; needs the mingw-w64 compiler and groff
#   web          the page that runs the programs as WebAssembly, to serve from
#                any static server, as a .zip; needs clang, lld, the wasm32
#                libraries of the wasm preset and npm (the page's packages come
#                from its lock file)
# With no argument it builds the Linux and the Windows packages. None needs
# GoogleTest, Wine or qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
    echo "usage: bash packaging/build.sh [linux|linux-arm64|windows|web]" >&2
    exit 2
}
[ $# -le 1 ] || usage
case ${1:-both} in
linux) kinds=(linux) ;;
linux-arm64) kinds=(linux-arm64) ;;
windows) kinds=(windows) ;;
web) kinds=(web) ;;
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
        built+=(build-packages/*-linux-x86_64.tar.gz build-packages/*_amd64.deb)
    elif [ "$kind" = linux-arm64 ]; then
        echo "== Linux ARM64 packages: cross-building the programs in build-programs-arm64/"
        cmake --workflow --preset package-linux-arm64 >"$log" 2>&1 || { cat "$log"; exit 1; }
        built+=(build-packages/*-linux-aarch64.tar.gz build-packages/*_arm64.deb)
    elif [ "$kind" = windows ]; then
        echo "== Windows package: cross-building the programs in build-windows/"
        cmake --workflow --preset package-windows >"$log" 2>&1 || { cat "$log"; exit 1; }
        built+=(build-packages/*windows*.zip)
    else
        echo "== The page: building the WebAssembly programs in build-web/"
        {
            cmake -S . -B build-web -G Ninja --toolchain cmake/wasi.cmake -DCMAKE_BUILD_TYPE=Release \
                -DBUILD_TESTS=OFF && cmake --build build-web --target page
        } >"$log" 2>&1 || { cat "$log"; exit 1; }
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-web/CMakeCache.txt)
        name=batchprograms-$version-web
        # The zip unpacks into a folder of its name, as the other packages do.
        rm -rf "build-web/$name" "build-packages/$name.zip"
        mkdir -p build-packages
        cp -R build-web/web "build-web/$name"
        (cd build-web && cmake -E tar cf "../build-packages/$name.zip" --format=zip "$name")
        built+=("build-packages/$name.zip")
    fi
done
ls -l "${built[@]}"
