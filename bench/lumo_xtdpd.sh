#!/usr/bin/env bash
# The dynamic-panel block products on a _xtdpd_mkzi instrument matrix (2,000 panels, T = 10, two
# groups, 16,000 x 72) beside numpy in the same run: _xtdpd_inmult3i (Z'X, tA on) beside Z.T @ X,
# _xtdpd_inmult4i (symmetric) beside np.add.reduceat of Z * e by panel, then W.T @ W. Best of five.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_xtdpd_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy; then
  python3 - <<'PY' | bench_show
import sys, time
import numpy as np
npan, T, J, first = 2000, 10, 2, 3
k = T - first + 1
rows = np.arange(npan * T)
x = {j: np.sin(0.37 * rows + 1.3 * j) * 3.0 for j in (1, 2)}
# Z: the row of (panel i, period t) holds, per group, lags t-1 .. 2 in the sub-block of period t
q = J * sum(t - 2 for t in range(first, T + 1))
Z = np.zeros((npan * k, q))
off = 0
for j in (1, 2):
    col = off
    for s, t in enumerate(range(first, T + 1)):
        r = np.arange(npan) * k + s            # stacked rows of period t
        src = np.arange(npan) * T + (t - 1)    # their rows in the data
        for c, lag in enumerate(range(t - 1, 1, -1)):
            Z[r, col + c] = x[j][src - lag]
        col += t - 2
    off = col
n = npan * k
r = np.arange(n)
X = np.cos(0.11 * r[:, None] + np.arange(4)[None, :])
e = np.sin(0.05 * r)
def best(f):
    b = 1e9
    for _ in range(5):
        t0 = time.perf_counter(); f(); b = min(b, time.perf_counter() - t0)
    return b
starts = np.arange(npan) * k
def moments():
    W = np.add.reduceat(Z * e[:, None], starts, axis=0)
    return W.T @ W
print("Z %d x %d; sum Z'X %.10g; sum S %.10g" % (n, q, (Z.T @ X).sum(), moments().sum()), file=sys.stderr)
print("row\tZ'X (inmult3i), 16000 x 72 by 4\tnumpy\t%.5f" % best(lambda: Z.T @ X))
print("row\tpanel moments (inmult4i), 2000 panels\tnumpy\t%.5f" % best(moments))
PY
fi
