#!/usr/bin/env bash
# _exact_msa on 20 observations and 3 covariates (every subset sum distinct: 2^20 points),
# beside the enumeration of all 2^20 outcome vectors in Python (the loop of the golden-file
# script, stats/ml/testdata/make_enum_reference.py) and in numpy (matrix product and unique
# rows); best of `runs`.
# Usage: bash bench/exact.sh [runs]
set -eu
source "$(dirname "$0")/lib.sh"
runs=${1:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
op="_exact_msa, 20 obs, 3 covariates, 2^20 points"
{
  echo "set memory 512m"
  echo "set obs 20"
  echo "generate byte y = mod(_n * 7, 3) == 0"
  echo "generate double x1 = sqrt(_n + 1)"
  echo "generate double x2 = sqrt(_n + 41)"
  echo "generate double x3 = sqrt(_n + 83)"
  echo "preserve"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    echo "_exact_msa y x1 x2 x3, f(freq) memory(1e9) nolog"
    echo "set rmsg off"
    echo "restore, preserve"
    echo "set rmsg on"
  done
} > "$work/exact.do"
bench_nexum < "$work/exact.do" | awk -v op="$op" '
  /^\. _exact_msa/ {t = 1; next}
  /^r; t=/ && t {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] < best) best = a[1]; t = 0}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
if have_numpy; then
  python3 - "$op" <<'PY' | bench_show
import itertools, math, sys, time
import numpy as np
op = sys.argv[1]
n = 20
X = [(math.sqrt(i + 1), math.sqrt(i + 41), math.sqrt(i + 83)) for i in range(1, n + 1)]
t = time.perf_counter()
dist = {}
for s in itertools.product((0, 1), repeat=n):
    key = tuple(round(sum(si * x[j] for si, x in zip(s, X)), 9) for j in range(3))
    dist[key] = dist.get(key, 0) + 1
# The plain loop is its own operation, with the Python row only.
print("row\t%s, plain Python loop\tPython\t%.4f" % (op, time.perf_counter() - t))
t = time.perf_counter()
bits = ((np.arange(1 << n)[:, None] >> np.arange(n)) & 1).astype(np.float64)
T = np.round(bits @ np.array(X), 9)
u, c = np.unique(T, axis=0, return_counts=True)
print("row\t%s\tnumpy\t%.4f" % (op, time.perf_counter() - t))
PY
fi
