#!/usr/bin/env bash
# Lumo's LAPACK built-ins beside scipy and numpy on the same matrices and the same LAPACK (the
# system's): _lusolve_la and _luinv_la of 2000 x 2000 beside scipy's lu_factor + lu_solve and
# scipy.linalg.inv, _cholesky beside numpy.linalg.cholesky, _hqrdp_la beside
# scipy.linalg.qr(pivoting=True, mode="raw"), which also stops at the compact form.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_lapack_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy && python3 -c 'import scipy' >/dev/null 2>&1; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
import scipy.linalg as sl

def make(rows, cols, shift):
    i = np.arange(rows, dtype=np.int64)[:, None]
    j = np.arange(cols, dtype=np.int64)[None, :]
    a = np.sin(((i * 7919 + j * 104729) % 1000003).astype(float))
    a[np.arange(min(rows, cols)), np.arange(min(rows, cols))] += shift
    return a

n = 2000
A, B = make(n, n, 0), make(n, 10, 0)
t0 = time.perf_counter(); X = sl.lu_solve(sl.lu_factor(A), B)
print("row\tLU solve 2000 x 2000, 10 right-hand sides\tnumpy\t%.4f" % (time.perf_counter() - t0))
t0 = time.perf_counter(); Ai = sl.inv(A)
print("row\tLU inverse 2000 x 2000\tnumpy\t%.4f" % (time.perf_counter() - t0))
S = make(n, n, 2.0 * n)
S = np.tril(S) + np.tril(S, -1).T
t0 = time.perf_counter(); L = np.linalg.cholesky(S)
print("row\tCholesky 2000 x 2000\tnumpy\t%.4f" % (time.perf_counter() - t0))
Q = make(1500, 1000, 0)
t0 = time.perf_counter(); r = sl.qr(Q, pivoting=True, mode="raw")
print("row\tpivoted QR 1500 x 1000\tnumpy\t%.4f" % (time.perf_counter() - t0))
PY
fi
