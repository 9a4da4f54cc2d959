#!/usr/bin/env bash
# Lumo creation and in-place built-ins: uniform(1e7, 1) beside numpy's default_rng().random(10**7),
# and _transposeonly of a 4000 x 5000 matrix beside numpy's X.T.copy().
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
exe=$(mktemp)
trap 'rm -f "$exe"' EXIT
bench_build "$bench_top/bench/lumo_create_bench.cpp" "$exe" || exit 1
"$exe" | bench_show
if have_numpy; then
  python3 - <<'PY' | bench_show
import time
import numpy as np
rng = np.random.default_rng()
best = 1e9
for r in range(5):
    t0 = time.perf_counter()
    u = rng.random(10**7)
    best = min(best, time.perf_counter() - t0)
print("row\tuniform(1e7, 1)\tnumpy\t%.6f" % best)
x = np.arange(2 * 10**7, dtype=float).reshape(4000, 5000)
best = 1e9
for r in range(3):
    t0 = time.perf_counter()
    y = x.T.copy()
    best = min(best, time.perf_counter() - t0)
print("row\t_transposeonly 4000 x 5000\tnumpy\t%.6f" % best)
PY
fi
