#!/usr/bin/env bash
# The Lumo machine: a scalar for-loop and a vector sum, beside python3, R and numpy.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_vm_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
python3 - <<'PY' | bench_show
import time
t0 = time.perf_counter()
s = 0
i = 10**7
while i:
    s = s + i
    i -= 1
print("row\tloop s = s + i, 1e7\tPython\t%.4f" % (time.perf_counter() - t0))
PY
if have_r; then
  Rscript -e 't0 <- proc.time()[[3]]; s <- 0; i <- 1e7; while (i) { s <- s + i; i <- i - 1 }; cat(sprintf("row\tloop s = s + i, 1e7\tR\t%.4f\n", proc.time()[[3]] - t0))' | bench_show
fi
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
x = np.arange(10**7, dtype=float)
y = 0.5 * x
best = 1e9
for r in range(10):
    t0 = time.perf_counter()
    z = x + y
    best = min(best, time.perf_counter() - t0)
    del z
print("row\tz = x + y, 1e7 elements\tnumpy\t%.4f" % best)
PY
fi
