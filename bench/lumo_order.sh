#!/usr/bin/env bash
# Lumo's order() + _collate() of 10 million rows by two keys beside numpy.lexsort + take,
# select() of 10 million rows by a 0/1 vector beside numpy boolean indexing (twice: the second
# call runs on the pages the first gave back), minindex() of a million distinct values beside
# numpy.argsort, in the same run, both sides on the same processor (bench_pin).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_order_bench.cpp" "$exe" || exit 1
$bench_pin "$exe" | bench_show
if have_numpy; then
  $bench_pin $bench_py - <<'PY' | bench_show
import time
import numpy as np
n = 10**7
s = np.empty(n, dtype=np.uint32)
x = np.random.default_rng(1).integers(0, 2**32, n, dtype=np.uint64)
X = np.column_stack([(x >> 24) & 255, x & 0xFFFFF]).astype(float)
t0 = time.perf_counter(); p = np.lexsort((X[:, 1], X[:, 0])); Y = X.take(p, axis=0)
print("row\torder + _collate, 1e7 x 2 keys\tnumpy\t%.4f" % (time.perf_counter() - t0))
v = (np.arange(n) % 3) != 0
t0 = time.perf_counter(); Z = X[v]
print("row\tselect 1e7 rows by a 0/1 vector\tnumpy\t%.4f" % (time.perf_counter() - t0))
del Z
t0 = time.perf_counter(); Z = X[v]
print("row\tselect 1e7 rows by a 0/1 vector, again\tnumpy\t%.4f" % (time.perf_counter() - t0))
u = ((np.arange(10**6) * 7919) % 10**6).astype(float)
t0 = time.perf_counter(); q = np.argsort(u, kind="stable")
print("row\tminindex of 1e6 distinct values\tnumpy\t%.4f" % (time.perf_counter() - t0))
PY
fi
