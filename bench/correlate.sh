#!/usr/bin/env bash
# correlate of 50 doubles over N observations (default 1,000,000), beside numpy's corrcoef and
# R's cor() of the same columns, in the same run.
#   bash bench/correlate.sh [observations]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gens=()
for k in $(seq 1 50); do gens+=("=generate double v$k = mod(_n * $k * 0.6180339887498949, 1)"); done
label="correlate of 50 variables x $n"
bench_commands "$n" 420 "=set matsize 100" "${gens[@]}" "correlate v1-v50" |
  sed "s/\tcorrelate v1-v50\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([np.mod(i * k * 0.6180339887498949, 1) for k in range(1, 51)])
t = time.perf_counter(); C = np.corrcoef(X, rowvar=False); t = time.perf_counter() - t
print(f"row\t{label}\tnumpy\t{t:.4f}")
PY
fi
if have_r; then
  Rscript - "$n" "$label" <<'R' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); i <- as.double(1:n)
X <- sapply(1:50, function(k) (i * k * 0.6180339887498949) %% 1)
t <- system.time(C <- cor(X))[["elapsed"]]
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], t))
R
fi
