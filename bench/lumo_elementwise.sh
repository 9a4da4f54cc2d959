#!/usr/bin/env bash
# Lumo's elementwise wrappers on 10 million elements beside scipy.special and numpy in the same
# run: normal, invnormal and ttail beside ndtr, ndtri and stdtr; floor and mod beside numpy;
# clock(s, "YMDhms") of a million texts beside pandas.to_datetime with a format.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_elementwise_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
def best(f):
    b = 1e9
    for _ in range(3):
        t0 = time.perf_counter(); f(); b = min(b, time.perf_counter() - t0)
    return b
k = np.arange(10**7)
x = (k % 2001 - 1000) * 0.004
p = (k % 999 + 1) / 1000.0
try:
    from scipy import special as sp
    print("row\tnormal, 1e7\tnumpy\t%.4f" % best(lambda: sp.ndtr(x)))
    print("row\tinvnormal, 1e7\tnumpy\t%.4f" % best(lambda: sp.ndtri(p)))
    print("row\tttail, 1e7\tnumpy\t%.4f" % best(lambda: sp.stdtr(7, -x)))
except ImportError:
    pass
print("row\tfloor, 1e7\tnumpy\t%.4f" % best(lambda: np.floor(x)))
print("row\tmod, 1e7\tnumpy\t%.4f" % best(lambda: np.mod(x, 0.7)))
try:
    import pandas as pd
    j = np.arange(10**6)
    s = pd.Series(["20%02d-%02d-%02d %02d:%02d:%02d" % (a % 50, a % 12 + 1, a % 28 + 1, a % 24, a % 60, a % 59) for a in j])
    print("row\tclock(s, \"YMDhms\"), 1e6 texts\tpandas\t%.4f" % best(lambda: pd.to_datetime(s, format="%Y-%m-%d %H:%M:%S")))
except ImportError:
    pass
PY
fi
