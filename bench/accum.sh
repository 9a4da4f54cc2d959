#!/usr/bin/env bash
# matrix accum (X'X with a constant) over N observations of ten doubles, beside numpy's
# X.T @ X and R's crossprod on the same values with a column of ones.
#   bash bench/accum.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gens=()
for k in 1 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
label="X'X of $n x 10 doubles and a constant"
bench_commands "$n" 100 "=set matsize 100" "${gens[@]}" "matrix accum A = x1-x10" |
  sed "s/\tmatrix accum A = x1-x10\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([np.mod(i * k * 0.6180339887498949, 1) for k in range(1, 11)] + [np.ones(n)])
t = time.perf_counter(); A = X.T @ X; t = time.perf_counter() - t
print(f"row\t{label}\tnumpy\t{t:.4f}")
PY
fi
if have_r; then
  Rscript - "$n" "$label" <<'RS' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); i <- as.numeric(seq_len(n))
X <- cbind(sapply(1:10, function(k) (i * k * 0.6180339887498949) %% 1), 1)
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], system.time(crossprod(X))[["elapsed"]]))
RS
fi
