#!/usr/bin/env bash
# _regress of y on ten doubles and a constant over N observations, beside R's lm.fit on the
# same values (the fit alone) and numpy's X.T @ X (the cross products alone, a floor).
#   bash bench/regress.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gens=()
for k in 1 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
ygen="=generate double y = x1 + 2*x2 - x3 + .5*x4 + x5 - x6 + 3*x7 + x8 - 2*x9 + x10 + mod(_n * 0.7548776662466927, 1)"
label="regression of y on $n x 10 doubles"
bench_commands "$n" 160 "=set matsize 100" "${gens[@]}" "$ygen" "quietly _regress y x1-x10" |
  sed "s/\tquietly _regress y x1-x10\t/\t$label\t/" | bench_show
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
y <- drop(X[, 1:10] %*% c(1, 2, -1, .5, 1, -1, 3, 1, -2, 1)) + (i * 0.7548776662466927) %% 1
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], system.time(lm.fit(X, y))[["elapsed"]]))
RS
fi
