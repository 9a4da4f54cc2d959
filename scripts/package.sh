#!/usr/bin/env bash
# Builds Nexum and makes the Debian package build/nexum_VERSION_ARCH.deb (CPack; the dependencies
# come from dpkg-shlibdeps). Install it with: apt-get install ./build/nexum_*.deb
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
cd "$top/build"
cpack -G DEB
