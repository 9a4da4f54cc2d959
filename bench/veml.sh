#!/usr/bin/env bash
# Markup rendering: 200,000 table rows of 5 cells (colour changes, a graphic bar) laid out
# into packaged lines and printed as text by build/vmlrender, beside R writing the same
# number of formatted lines.
set -eu
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN{for(i=0;i<200000;i++) printf "{txt}%8d {c |} {res}%9.3f  %9.3f  %9.3f  %9.3f\n", i, i*1.5, i/3, i*2.25, i/7}' \
  > "$work/rows.veml"
bench_time "render 1M table cells (R: writeLines)" Nexum "$BENCH_BUILD/vmlrender" "$work/rows.veml"
if have_r; then
  bench_time "render 1M table cells (R: writeLines)" R Rscript -e \
    'i <- 0:199999; writeLines(sprintf("%8d | %9.3f  %9.3f  %9.3f  %9.3f", i, i*1.5, i/3, i*2.25, i/7))'
fi
