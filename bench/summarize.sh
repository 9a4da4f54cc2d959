#!/usr/bin/env bash
# Times summarize of 10 million doubles beside R's mean() plus sd() and numpy's mean() plus
# std() (again once the dataset holds 12 doubles, the peers' column as before), then tabulate
# of 10 million observations holding 3,000 values beside R's table() and pandas'
# value_counts(), all in the same run. Each program builds the same columns.
# Usage: bash bench/summarize.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_i = frac(i * golden ratio) scattered over (0,1); k_i = 1 + (i * 7919 mod 3000).
cat > "$work/su.do" <<DO
set memory 400m
set obs $n
generate double x = mod(_n * 0.6180339887498949, 1)
generate double k = 1 + mod(_n * 7919, 3000)
set rmsg on
summarize x
summarize x
quietly tabulate k
quietly tabulate k
set rmsg off
forvalues v = 3/12 {
    generate double x\`v' = x + \`v'
}
set rmsg on
summarize x
summarize x
DO
echo "summarize and tabulate over $n observations" >&2
sum="summarize (mean + sd) of $n doubles"
tab="tabulate of $n obs, 3,000 values"
wide="summarize x of a 12-double dataset, $n obs"
bench_nexum < "$work/su.do" | awk -v s="$sum" -v t="$tab" -v w="$wide" '
  /^\. forvalues/ {s = w}
  /^\. summarize x/ {what = s}
  /^\. quietly tabulate k/ {what = t}
  /^r; t=/ && what != "" {sub(/^r; t=/, ""); split($0, a, " "); printf "row\t%s\tNexum\t%s\n", what, a[1]; what = ""}' | bench_show
if have_r; then
  Rscript -e "n <- $n; ls <- '$sum'; lt <- '$tab'; i <- as.numeric(1:n); x <- (i * 0.6180339887498949) %% 1; k <- 1 + (i * 7919) %% 3000
for (r in 1:2) { t <- system.time({m <- mean(x); s <- sd(x)})[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', ls, t)); cat(sprintf('row\t%s\tR\t%.4f\n', '$wide', t)) }
for (r in 1:2) { t <- system.time(tk <- table(k))[['elapsed']]; cat(sprintf('row\t%s\tR\t%.4f\n', lt, t)) }" | bench_show
fi
if have_numpy; then
  python3 -c "
import numpy as np, time
n = $n
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 0.6180339887498949, 1.0)
k = 1 + np.mod(i * 7919, 3000)
for r in range(2):
    t = time.perf_counter(); m = x.mean(); s = x.std(ddof=1); t = time.perf_counter() - t
    print('row\t$sum\tnumpy\t%.4f' % t)
    print('row\t$wide\tnumpy\t%.4f' % t)
try:
    import pandas as pd
    sk = pd.Series(k)
    for r in range(2):
        t = time.perf_counter(); vc = sk.value_counts(); t = time.perf_counter() - t
        print('row\t$tab\tpandas\t%.4f' % t)
except ImportError:
    pass" | bench_show
fi
