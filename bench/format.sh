#!/usr/bin/env bash
# Number formatting throughput (sreforms), beside R's formatC on the same count of values.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$bench_top/build
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
libs=$(find "$build" -name 'libnx_*.a' | sort)
g++ -std=c++20 -O2 -I"$bench_top" "$bench_top/bench/format_bench.cpp" \
    -Wl,--start-group $libs -Wl,--end-group -ldl -lpthread -ledit -o "$exe" || exit 1
"$exe"
if have_r; then
  bench_time "R formatC 2M reals %9.4g" Rscript -e 'x <- rnorm(2e6, 0, 1000); invisible(formatC(x, width = 9, format = "g"))'
fi
