#!/usr/bin/env bash
# Number formatting throughput (sreforms), beside R's formatC on the same count of values.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/format_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_r; then
  Rscript -e 'x <- rnorm(2e6, 0, 1000); t <- system.time(invisible(formatC(x, width = 9, digits = 3, format = "g")))[["elapsed"]]
cat(sprintf("row\tformat 2M reals %%9.3g\tR\t%.4f\n", t))' | bench_show
fi
