#!/usr/bin/env bash
# Builds Nexum and makes the Debian package nexum_VERSION_ARCH.deb (CPack; the dependencies come
# from dpkg-shlibdeps). Install it with: apt-get install ./build/nexum_*.deb
# Arguments, both optional: a build folder already built (then nothing is built; default: build
# and use build/) and the folder for the package (default: the build folder).
# The package's staging install rewrites the build's install_manifest.txt; the one of the last
# `cmake --install` is put back, so that it still tells what that install wrote.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  bash "$top/scripts/build.sh"
  build=$top/build
fi
out=${2:-$build}
manifest=$build/install_manifest.txt
kept=$(mktemp)
trap 'rm -f "$kept"' EXIT
had=0
if [ -f "$manifest" ]; then cp -p "$manifest" "$kept" && had=1; fi
rc=0
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out") || rc=$?
if [ $had -eq 1 ]; then cp -p "$kept" "$manifest"; else rm -f "$manifest"; fi
exit $rc
