#!/usr/bin/env bash
# Number formatting throughput (sreforms), beside R's formatC on the same count of values.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/format_bench.cpp" "$exe" || exit 1
"$exe"
if have_r; then
  bench_time "R formatC 2M reals %9.4g" Rscript -e 'x <- rnorm(2e6, 0, 1000); invisible(formatC(x, width = 9, format = "g"))'
fi
