#!/usr/bin/env bash
# mlmatsum (the weighted Hessian block sum_i e_i x_i x_i' of one equation with a constant)
# over N observations of ten doubles, beside numpy's einsum on the same values.
#   bash bench/mlmatsum.sh [observations]   (default 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-1000000}
gens=()
for k in 1 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
label="mlmatsum of $n x 10 doubles and a constant"
bench_commands "$n" 100 "=set matsize 100" "${gens[@]}" "=generate byte s = 1" "=generate double e = x1 * x2" \
  "=global ML_n 1" "=global ML_samp s" "=global ML_x1 x1 x2 x3 x4 x5 x6 x7 x8 x9 x10" "mlmatsum lnf H = e" |
  sed "s/\tmlmatsum lnf H = e\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([np.mod(i * k * 0.6180339887498949, 1) for k in range(1, 11)] + [np.ones(n)])
e = X[:, 0] * X[:, 1]
t = time.perf_counter(); H = np.einsum("i,ij,ik->jk", e, X, X); t = time.perf_counter() - t
print(f"row\t{label}\tnumpy\t{t:.4f}")
PY
fi
