#!/usr/bin/env bash
# Lumo's decompositions beside numpy and scipy on the same matrices and the same LAPACK (the
# system's): _svd_la of 1000 x 1000 (U, s and V') beside numpy.linalg.svd, _symeigen_la beside
# scipy.linalg.eigh(driver="evx"), _eigen_la (right vectors) beside scipy.linalg.eig, each to be
# within 1.5x; ginvr of 100,000 x 20 (the engine's own decomposition) beside numpy.linalg.pinv,
# within 3x.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_decomp_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy && python3 -c 'import scipy' >/dev/null 2>&1; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
import scipy.linalg as sl

def make(rows, cols, symmetric=False):
    i = np.arange(rows, dtype=np.int64)[:, None]
    j = np.arange(cols, dtype=np.int64)[None, :]
    if symmetric:
        i, j = np.minimum(i, j), np.maximum(i, j)
    return np.sin(((i * 7919 + j * 104729) % 1000003).astype(float))

n = 1000
A = make(n, n)
t0 = time.perf_counter(); r = np.linalg.svd(A)
print("row\tSVD 1000 x 1000, U and V\tnumpy\t%.4f" % (time.perf_counter() - t0))
S = make(n, n, True)
t0 = time.perf_counter(); r = sl.eigh(S, driver="evx")
print("row\tsymmetric eigensystem 1000 x 1000\tnumpy\t%.4f" % (time.perf_counter() - t0))
t0 = time.perf_counter(); r = sl.eig(A)
print("row\tgeneral eigensystem 1000 x 1000, right vectors\tnumpy\t%.4f" % (time.perf_counter() - t0))
T = make(100000, 20)
t0 = time.perf_counter(); r = np.linalg.pinv(T)
print("row\tgeneralized inverse 100000 x 20\tnumpy\t%.4f" % (time.perf_counter() - t0))
PY
fi
