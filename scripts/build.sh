#!/usr/bin/env bash
# Configures and builds Nexum (Release) in build/ after installing what is missing.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cd "$top"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
jobs=${NEXUM_JOBS:-$(nproc)}
ninja -C build -j"$jobs"
