#!/usr/bin/env bash
# Lumo's reductions on 10 million x 10 doubles (one in 97 missing) beside numpy in the same run:
# colsum beside X.sum(axis=0) (which skips nothing), quadcolsum to compare with colsum, colmissing beside (X >= m).sum(axis=0), runningsum
# of a 1e7 vector beside numpy.cumsum. Each the best of five.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_reduce_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
m = 2.0 ** 1023
k = np.arange(10**8)
x = np.where(k % 97 == 0, m, (k % 1000) * 0.25).reshape(10**7, 10)
v = x[:, 0].copy()
def best(f):
    b = 1e9
    for _ in range(5):
        t0 = time.perf_counter(); f(); b = min(b, time.perf_counter() - t0)
    return b
print("row\tcolsum, 1e7 x 10\tnumpy\t%.4f" % best(lambda: x.sum(axis=0)))
print("row\tcolmissing, 1e7 x 10\tnumpy\t%.4f" % best(lambda: (x >= m).sum(axis=0)))
print("row\trunningsum, 1e7\tnumpy\t%.4f" % best(lambda: np.cumsum(np.where(v >= m, 0.0, v))))
PY
fi
