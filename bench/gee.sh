#!/usr/bin/env bash
# Times one _GEEBT update pass over 1 million observations in panels of 10 with 10 regressors,
# Poisson family, log link and an exchangeable working correlation, beside numpy computing the
# same sums (D'Rinv W D and D'Rinv W z) by panel blocks, in the same run; best of `runs`.
# Balanced panels share one pattern, so the engine inverts R once.
# Usage: bash bench/gee.sh [observations] [runs]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_j = frac(i * (j + golden ratio)) - 1/2; y_i = mod(i, 5); panels of ten in order.
{
  echo "set memory 1g"
  echo "set obs $n"
  echo "generate long id = ceil(_n / 10)"
  for j in 1 2 3 4 5 6 7 8 9 10; do
    echo "generate double x$j = mod(_n * ($j + 0.6180339887498949), 1) - .5"
  done
  echo "generate double y = mod(_n, 5)"
  echo "generate double one = 1"
  echo "generate double mui = 0"
  echo "matrix b1 = J(1, 11, 0)"
  echo "matrix R = J(10, 10, .3) + .7 * I(10)"
  echo "global S_X_link log"
  echo "global S_X_mvar poiss"
  echo "global S_X_corr exchan"
  echo "global S_X_con 1"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    echo "quietly replace mui = 0"
    echo "_GEEBT x1-x10, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(10)"
  done
} > "$work/gee.do"
op="_GEEBT pass, 1M obs, panels of 10, k = 11"
bench_nexum < "$work/gee.do" | awk -v op="$op" '
  /^\. _GEEBT/ {t = 1; next}
  /^r; t=/ && t {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] < best) best = a[1]; t = 0}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
if have_numpy; then
  python3 - "$n" "$runs" "$op" <<'PY' | bench_show
import sys, time
import numpy as np
n, runs, op = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
i = np.arange(1, n + 1, dtype=np.float64)
X = np.empty((n, 11))
for j in range(1, 11):
    X[:, j - 1] = np.mod(i * (j + 0.6180339887498949), 1) - .5
X[:, 10] = 1
y = np.mod(i, 5)
eta = np.zeros(n)
R = np.full((10, 10), .3) + .7 * np.eye(10)
best = None
for r in range(runs):
    t = time.perf_counter()
    Ri = np.linalg.inv(R)
    mu = np.exp(eta)
    D = X * mu[:, None]
    z = y + D @ np.zeros(11) - mu
    q = 1 / np.sqrt(mu)
    D *= q[:, None]
    z *= q
    Dp = D.reshape(-1, 10, 11)
    zp = z.reshape(-1, 10)
    M = np.einsum('pai,ab->pib', Dp, Ri)
    xx = np.einsum('pib,pbj->ij', M, Dp)
    xy = np.einsum('pib,pb->i', M, zp)
    t = time.perf_counter() - t
    best = t if best is None or t < best else best
print("row\t%s\tnumpy\t%.4f" % (op, best))
PY
fi
