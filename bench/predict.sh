#!/usr/bin/env bash
# _predict after _regress of y on ten doubles and a constant over N observations: the linear
# prediction, the residuals and the standard error of the prediction, beside numpy's X @ b and
# the row quadratic forms by einsum on the same values. The 13th double is past the records'
# width, so every record moves to a wider stride when it is added: that move is a row of its
# own (a variable added to the wide dataset, then dropped; the stride stays), so that the
# residuals row times the prediction and the fill of its variable.
#   bash bench/predict.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gens=()
for k in 1 2 3 4 5 6 7 8 9 10; do gens+=("=generate double x$k = mod(_n * $k * 0.6180339887498949, 1)"); done
ygen="=generate double y = x1 + 2*x2 - x3 + .5*x4 + x5 - x6 + 3*x7 + x8 - 2*x9 + x10 + mod(_n * 0.7548776662466927, 1)"
bench_commands "$n" 200 "=set matsize 100" "${gens[@]}" "$ygen" "=quietly _regress y x1-x10" \
  "_predict double p, xb" "generate double pad = 0" "=drop pad" "_predict double r, residuals" \
  "_predict double s, stdp" |
  sed -e "s/\t_predict double p, xb\t/\t_predict xb, $n x 10\t/" \
      -e "s/\t_predict double r, residuals\t/\t_predict residuals, $n x 10\t/" \
      -e "s/\t_predict double s, stdp\t/\t_predict stdp, $n x 10\t/" \
      -e "s/\tgenerate double pad = 0\t/\tadd a 13th double to $n x 12 (the records widened)\t/" | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
X = np.column_stack([np.mod(i * k * 0.6180339887498949, 1) for k in range(1, 11)] + [np.ones(n)])
y = X[:, :10] @ np.array([1, 2, -1, .5, 1, -1, 3, 1, -2, 1.]) + np.mod(i * 0.7548776662466927, 1)
b = np.linalg.lstsq(X, y, rcond=None)[0]
V = np.linalg.inv(X.T @ X)
t = time.perf_counter(); p = X @ b; t = time.perf_counter() - t
print(f"row\t_predict xb, {n} x 10\tnumpy\t{t:.4f}")
t = time.perf_counter(); r = y - X @ b; t = time.perf_counter() - t
print(f"row\t_predict residuals, {n} x 10\tnumpy\t{t:.4f}")
t = time.perf_counter(); s = np.sqrt(np.einsum("ij,jk,ik->i", X, V, X)); t = time.perf_counter() - t
print(f"row\t_predict stdp, {n} x 10\tnumpy\t{t:.4f}")
PY
fi
