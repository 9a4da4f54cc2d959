#!/usr/bin/env bash
# Compiles the program with clang as well (build-clang/, no optimisation, nothing run), so that
# code only g++ accepts is caught. Skipped where clang++ is not installed.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ > /dev/null; then
  echo "clang check: clang++ is not installed, skipped"
  exit 0
fi
cd "$top"
if [ ! -f build-clang/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS=-O0 -DCMAKE_CXX_FLAGS=-O0 > /dev/null
fi
ninja -C build-clang -j"${NEXUM_JOBS:-$(nproc)}" nexum
echo "clang check: nexum builds with clang"
