#!/usr/bin/env bash
# Lumo's cross products and symmetric inverse beside numpy in the same run: a view of n
# observations of ten doubles (default 10,000,000) with the constant appended, cross(X,1,X,1)
# beside X1.T @ X1, quadcross and crossdev beside the same numpy product (numpy has no compensated
# or deviation form: the ratios that matter are Nexum's own, quadcross within 4x and crossdev
# within 1.5x of cross), cross(X,1,X,0) (the general path), and invsym of a 1000 x 1000 positive
# definite matrix beside numpy.linalg.inv.
#   bash bench/lumo_cross.sh [observations]
# Each operation runs twice on both sides and the second run is timed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
lines=()
for k in 1 2 3 4 5 6 7 8 9 10; do lines+=("=generate double x$k = mod(_n * $k, 997) / 7"); done
lines+=("=lumo: X = .; nx_view(X, ., .); m = J(1, 10, 0.5)")
twice() { lines+=("=$1" "$1"); }
twice "lumo: C = cross(X, 1, X, 1)"
twice "lumo: C = quadcross(X, 1, X, 1)"
twice "lumo: C = crossdev(X, 1, m, X, 1, m)"
twice "lumo: C = cross(X, 1, X, 0)"
lines+=("=lumo: S = cross(X, 1, X, 1)[|1,1 \\ 10,10|]; R = runiform(1000, 1000); S = R'R + 1000*I(1000)")
twice "lumo: T = invsym(S)"
echo "observations: $n" >&2
bench_commands "$n" 100 "${lines[@]}" 2>&1 |
  sed -e 's/lumo: C = cross(X, 1, X, 1)/cross(X,1,X,1), 10 doubles/' \
      -e 's/lumo: C = quadcross(X, 1, X, 1)/quadcross(X,1,X,1), 10 doubles/' \
      -e 's/lumo: C = crossdev(X, 1, m, X, 1, m)/crossdev(X,1,m,X,1,m), 10 doubles/' \
      -e 's/lumo: C = cross(X, 1, X, 0)/cross(X,1,X,0), 10 doubles/' \
      -e 's/lumo: T = invsym(S)/invsym of 1000 x 1000/' | bench_show
if have_numpy; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1])
k = np.arange(1, n + 1, dtype=float)
X1 = np.empty((n, 11))
for j in range(10):
    X1[:, j] = np.mod(k * (j + 1), 997) / 7
X1[:, 10] = 1.0
def timed(op, f):
    f()
    t = time.perf_counter(); f(); s = time.perf_counter() - t
    print(f"row\t{op}\tnumpy\t{s:.4f}")
timed("cross(X,1,X,1), 10 doubles", lambda: X1.T @ X1)
timed("quadcross(X,1,X,1), 10 doubles", lambda: X1.T @ X1)
D = X1 - np.append(np.full(10, 0.5), 0.0)
timed("crossdev(X,1,m,X,1,m), 10 doubles", lambda: (X1 - np.append(np.full(10, 0.5), 0.0)).T @ D)
timed("cross(X,1,X,0), 10 doubles", lambda: X1.T @ X1[:, :10])
del X1, D
R = np.random.default_rng(1).random((1000, 1000))
S = R.T @ R + 1000 * np.eye(1000)
timed("invsym of 1000 x 1000", lambda: np.linalg.inv(S))
PY
fi
