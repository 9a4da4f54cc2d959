#!/usr/bin/env bash
# Average linkage on the Euclidean distances of 10 variables, beside scipy's pdist + linkage
# and R's dist + hclust in the same run: the dissimilarity triangle and the agglomeration.
# Usage: bash bench/cluster.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_k at observation i = frac(i * golden ratio * k + k / 7): the same values for every peer.
gen=""
for k in 1 2 3 4 5 6 7 8 9 10; do
  gen+="generate double x$k = mod(_n * 0.6180339887498949 * $k + $k / 7, 1)
"
done
cat > "$work/cl.do" <<DO
set memory 1g
set obs $n
$gen
set rmsg on
_cluster x1-x10, average L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p)
DO
t=$( (cd "$work" && "$NEXUM" -q < cl.do 2>&1) | awk '/^\. _cluster/ {w = 1; next} w && sub(/^r; t=/, "") {split($0, a, " "); print a[1]; exit}')
bench_row "average linkage, L2, $n obs x 10" Nexum "$t"
if have_numpy && python3 -c 'import scipy' >/dev/null 2>&1; then
  python3 -c "
import time
import numpy as np
from scipy.spatial.distance import pdist
from scipy.cluster.hierarchy import linkage
i = np.arange(1, $n + 1, dtype=np.float64)[:, None]
k = np.arange(1, 11, dtype=np.float64)[None, :]
X = np.mod(i * 0.6180339887498949 * k + k / 7, 1.0)
t = time.perf_counter(); Z = linkage(pdist(X), 'average'); t = time.perf_counter() - t
print('row\taverage linkage, L2, $n obs x 10\tnumpy\t%.4f' % t)" | bench_show
fi
if have_r; then
  Rscript -e "n <- $n; i <- as.numeric(1:n); X <- sapply(1:10, function(k) (i * 0.6180339887498949 * k + k / 7) %% 1)
t <- system.time(h <- hclust(dist(X), method = 'average'))[['elapsed']]
cat(sprintf('row\taverage linkage, L2, %d obs x 10\tR\t%.4f\n', n, t))" | bench_show
fi
