#!/usr/bin/env bash
# Shared helpers for the benchmarks: source it from a bench script.
#   bench_time LABEL CMD...   runs CMD once and prints "LABEL  <seconds> s"
#   have_r / have_numpy       whether that peer is installed (a missing peer is skipped)
#   NEXUM                     the built executable (build/nexum unless set)
#   bench_build SRC OUT       compiles a C++ driver SRC against every engine library into OUT
bench_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NEXUM=${NEXUM:-$bench_top/build/nexum}

bench_time() {
  local label=$1; shift
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { printf '%-28s failed\n' "$label"; return 1; }
  t1=$(date +%s.%N)
  awk -v l="$label" -v a="$t0" -v b="$t1" 'BEGIN{printf "%-28s %8.3f s\n", l, b-a}'
}

# The Debian python3 carries numpy; a python3 found earlier on PATH (a version manager's shim)
# may not, so the peer runs on the one that has it.
if ! command python3 -c 'import numpy' >/dev/null 2>&1 && /usr/bin/python3 -c 'import numpy' >/dev/null 2>&1; then
  python3() { /usr/bin/python3 "$@"; }
fi

have_r() { command -v Rscript >/dev/null 2>&1; }
have_numpy() { python3 -c 'import numpy' >/dev/null 2>&1; }

bench_build() {
  local libs
  libs=$(find "$bench_top/build" -name 'libnx_*.a' | sort)
  g++ -std=c++20 -O2 -I"$bench_top" "$1" -o "$2" -Wl,--start-group $libs -Wl,--end-group \
    -ledit $(pkg-config --libs minizip zlib) -ldl -lpthread $(pkg-config --libs lapack blas 2>/dev/null || true)
}
