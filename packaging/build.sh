#!/usr/bin/env bash
# Builds both packages into build-packages/: the static Linux programs with
# their manual pages (.tar.gz) and the stripped Windows executables with a
# plain-text readme (.zip). Needs CMake, Ninja, g++, the mingw-w64 compiler
# and groff; no GoogleTest and no Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "== Linux package: building the programs in build-programs/"
cmake --workflow --preset package-linux >"$log" 2>&1 || { cat "$log"; exit 1; }
echo "== Windows package: cross-building the programs in build-windows/"
cmake --workflow --preset package-windows >"$log" 2>&1 || { cat "$log"; exit 1; }
ls -l build-packages/*.tar.gz build-packages/*.zip
