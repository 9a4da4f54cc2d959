#!/usr/bin/env bash
# matrix dissimilarity beside scipy's pdist on the same arrays, in the same run: L2 and
# Jaccard (0/1 data) between 799 observations over 1,000 variables, and correlation between
# 50 variables over a million observations.
# Usage: bash bench/dissim.sh
set -eu
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_k at observation i = frac(i * golden ratio * k + k / 7); b_k = x_k > .5.
cat > "$work/ds.do" <<'DO'
set memory 1g
set matsize 800
set obs 799
forvalues k = 1/1000 {
    quietly generate double x`k' = mod(_n * 0.6180339887498949 * `k' + `k' / 7, 1)
}
forvalues k = 1/1000 {
    quietly generate byte b`k' = x`k' > .5
}
set rmsg on
matrix dissimilarity D = x1-x1000, L2
matrix dissimilarity J = b1-b1000, Jaccard
set rmsg off
drop _all
set obs 1000000
forvalues k = 1/50 {
    quietly generate double v`k' = mod(_n * 0.6180339887498949 * `k' + `k' / 7, 1)
}
set rmsg on
matrix dissimilarity C = v1-v50, variables correlation
DO
(cd "$work" && bench_nexum < ds.do) | awk '
  /^\. matrix dissimilarity D/ {w = "L2, 799 obs x 1000 vars"; next}
  /^\. matrix dissimilarity J/ {w = "Jaccard, 799 obs x 1000 vars"; next}
  /^\. matrix dissimilarity C/ {w = "variables correlation, 50 x 1e6"; next}
  w != "" && sub(/^r; t=/, "") {split($0, a, " "); printf "row\t%s\tNexum\t%s\n", w, a[1]; w = ""}' | bench_show
if have_numpy && python3 -c 'import scipy' >/dev/null 2>&1; then
  python3 -c "
import time
import numpy as np
from scipy.spatial.distance import pdist
i = np.arange(1, 800, dtype=np.float64)[:, None]
k = np.arange(1, 1001, dtype=np.float64)[None, :]
X = np.mod(i * 0.6180339887498949 * k + k / 7, 1.0)
B = X > .5
t = time.perf_counter(); pdist(X, 'euclidean'); t = time.perf_counter() - t
print('row\tL2, 799 obs x 1000 vars\tnumpy\t%.4f' % t)
t = time.perf_counter(); pdist(B, 'jaccard'); t = time.perf_counter() - t
print('row\tJaccard, 799 obs x 1000 vars\tnumpy\t%.4f' % t)
i = np.arange(1, 1000001, dtype=np.float64)[None, :]
k = np.arange(1, 51, dtype=np.float64)[:, None]
V = np.mod(i * 0.6180339887498949 * k + k / 7, 1.0)
t = time.perf_counter(); pdist(V, 'correlation'); t = time.perf_counter() - t
print('row\tvariables correlation, 50 x 1e6\tnumpy\t%.4f' % t)" | bench_show
fi
