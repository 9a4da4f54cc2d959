#!/usr/bin/env bash
# oneway (analysis of variance and Bartlett's test) over N observations in 300 groups, beside
# R's aov and pandas' groupby (group sums, means and variances) on the same values.
#   bash bench/oneway.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label="oneway of $n doubles in 300 groups"
bench_commands "$n" 32 "=generate double y = mod(_n * 0.6180339887498949, 1)" \
  "=generate int g = mod(_n * 7, 300)" "oneway y g" |
  sed "s/\toneway y g\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
try:
    import pandas as pd
except ImportError:
    sys.exit(0)
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
df = pd.DataFrame({"y": np.mod(i * 0.6180339887498949, 1), "g": np.mod(np.arange(1, n + 1) * 7, 300)})
t = time.perf_counter(); s = df.groupby("g")["y"].agg(["sum", "mean", "var", "count"]); t = time.perf_counter() - t
print(f"row\t{label}\tpandas\t{t:.4f}")
PY
fi
if have_r; then
  Rscript - "$n" "$label" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); i <- as.numeric(seq_len(n))
d <- data.frame(y = (i * 0.6180339887498949) %% 1, g = factor((seq_len(n) * 7) %% 300))
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], system.time(summary(aov(y ~ g, data = d)))[["elapsed"]]))
RS
fi
