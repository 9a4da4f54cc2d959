#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
cd "$top"
ctest --test-dir build -j"${NEXUM_JOBS:-$(nproc)}" --output-on-failure --timeout 600
