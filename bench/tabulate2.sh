#!/usr/bin/env bash
# Times two-way tabulate of 10 million observations holding 300 x 20 values beside R's
# table() and pandas' crosstab(), then Fisher's exact test of a few r x c tables beside R's
# fisher.test, all in the same run; each program builds the same columns and tables.
# Usage: bash bench/tabulate2.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# r_i = 1 + (i * 7919 mod 300), c_i = 1 + (i * 104729 mod 20).
# The exact tests: a 3 x 6, a 4 x 4 and a 5 x 5 table (cells row by row).
t1="3 1 0 2 1 4 0 2 3 1 2 0 2 0 1 3 1 2"
t2="4 1 0 2 1 3 2 1 0 2 4 1 2 0 1 3"
t3="3 1 1 0 0 1 3 1 0 0 0 1 3 1 1 0 0 1 3 1 1 0 0 1 3"
exactdo() {   # rows cols cells...
  local R=$1 K=$2; shift 2
  echo "drop _all"
  echo "set obs $((R * K))"
  echo "generate r = 1 + int((_n - 1) / $K)"
  echo "generate c = 1 + mod(_n - 1, $K)"
  echo "generate n = 0"
  local k=1
  for x in "$@"; do echo "replace n = $x in $k"; k=$((k + 1)); done
  echo "set rmsg on"
  echo "quietly tabulate r c [fw=n], exact(100) nolog"
  echo "set rmsg off"
}
{
  echo "set memory 600m"
  echo "set obs $n"
  echo "generate int r = 1 + mod(_n * 7919, 300)"
  echo "generate byte c = 1 + mod(_n * 104729, 20)"
  echo "set rmsg on"
  echo "quietly tabulate r c"
  echo "quietly tabulate r c"
  echo "set rmsg off"
  exactdo 3 6 $t1
  exactdo 4 4 $t2
  exactdo 5 5 $t3
} > "$work/t2.do"
echo "two-way tabulate over $n observations; exact tests"
bench_nexum < "$work/t2.do" | awk '
  /^\. quietly tabulate r c$/ {what = "tabulate r c (300 x 20)"}
  /^\. quietly tabulate r c \[fw=n\]/ {k++; what = "exact test, table " k}
  /^r; t=/ && what != "" {sub(/^r; t=/, ""); split($0, a, " "); printf "row\t%s\tNexum\t%s\n", what, a[1]; what = ""}' | bench_show
if have_r; then
  Rscript -e "n <- $n; i <- as.numeric(1:n); r <- 1 + (i * 7919) %% 300; c <- 1 + (i * 104729) %% 20
for (k in 1:2) { t <- system.time(tb <- table(r, c))[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', 'tabulate r c (300 x 20)', t)) }
tabs <- list(c(3, 6, $(echo $t1 | tr ' ' ',')), c(4, 4, $(echo $t2 | tr ' ' ',')), c(5, 5, $(echo $t3 | tr ' ' ',')))
for (k in seq_along(tabs)) { x <- tabs[[k]]; m <- matrix(x[-(1:2)], x[1], x[2], byrow = TRUE)
  t <- system.time(fisher.test(m, workspace = 2e8))[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', paste('exact test, table', k), t)) }" | bench_show
fi
if have_numpy; then
  python3 -c "
import numpy as np, time
try:
    import pandas as pd
except ImportError:
    raise SystemExit
n = $n
i = np.arange(1, n + 1, dtype=np.int64)
r = pd.Series(1 + (i * 7919) % 300)
c = pd.Series(1 + (i * 104729) % 20)
for k in range(2):
    t = time.perf_counter(); ct = pd.crosstab(r, c); t = time.perf_counter() - t
    print('row\t%s\tpandas\t%.4f' % ('tabulate r c (300 x 20)', t))" | bench_show
fi
