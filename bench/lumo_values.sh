#!/usr/bin/env bash
# Lumo values: scalar temporaries, a matrix copy and a sweep of unlinked temporaries, beside
# python3 making as many floats, numpy copying the same matrix and python3 dropping as many arrays.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_values_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
t0 = time.perf_counter()
for i in range(10**7):
    x = float(i)
print("row\t1e7 scalar temporaries\tPython\t%.4f" % (time.perf_counter() - t0))
a = np.arange(10**6, dtype=float).reshape(1000, 1000)
best = 1e9
for r in range(20):
    t0 = time.perf_counter()
    b = a.copy()
    best = min(best, time.perf_counter() - t0)
    del b
print("row\tcopy of a 1000 x 1000 matrix\tnumpy\t%.4f" % best)
l = [np.zeros(1) for _ in range(10**5)]
t0 = time.perf_counter()
del l
print("row\tdrop 1e5 temporaries\tPython\t%.4f" % (time.perf_counter() - t0))
PY
fi
