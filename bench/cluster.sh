#!/usr/bin/env bash
# Cluster analysis beside scipy and R in the same run: average linkage on the Euclidean
# distances of 10 variables (scipy's pdist + linkage, R's dist + hclust), single linkage by
# pointers (scipy's pdist + linkage(single)), and k means (5 groups, 100 iterations) on a
# million observations of 10 variables (R's kmeans, algorithm Lloyd, from the same seeds).
# Usage: bash bench/cluster.sh [observations] [kmeans observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000}
nk=${2:-1000000}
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
_cluster x1-x10, single L2 idvar(id2) ordvar(o2) hgtvar(h2) pivar(pi2) lamvar(l2)
set rmsg off
drop _all
set obs $((nk + 5))
$gen
set rmsg on
_cluster x1-x10 if _n <= $nk, kmeans(5) L2 means iterate(100) generate(g)
DO
(cd "$work" && bench_nexum < cl.do) | awk -v n=$n -v nk=$nk '
  /^\. _cluster x1-x10, average/ {w = "average linkage, L2, " n " obs x 10"; next}
  /^\. _cluster x1-x10, single/ {w = "single linkage, L2, " n " obs x 10"; next}
  /^\. _cluster x1-x10 if/ {w = "kmeans(5), L2, " nk " obs x 10"; next}
  w != "" && sub(/^r; t=/, "") {split($0, a, " "); printf "row\t%s\tNexum\t%s\n", w, a[1]; w = ""}' | bench_show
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
print('row\taverage linkage, L2, $n obs x 10\tnumpy\t%.4f' % t)
t = time.perf_counter(); Z = linkage(pdist(X), 'single'); t = time.perf_counter() - t
print('row\tsingle linkage, L2, $n obs x 10\tnumpy\t%.4f' % t)" | bench_show
fi
if have_r; then
  Rscript -e "n <- $n; i <- as.numeric(1:n); X <- sapply(1:10, function(k) (i * 0.6180339887498949 * k + k / 7) %% 1)
t <- system.time(h <- hclust(dist(X), method = 'average'))[['elapsed']]
cat(sprintf('row\taverage linkage, L2, %d obs x 10\tR\t%.4f\n', n, t))
n <- $nk; i <- as.numeric(1:(n + 5)); X <- sapply(1:10, function(k) (i * 0.6180339887498949 * k + k / 7) %% 1)
t <- system.time(km <- kmeans(X[1:n, ], centers = X[(n + 1):(n + 5), ], algorithm = 'Lloyd', iter.max = 100))[['elapsed']]
cat(sprintf('row\tkmeans(5), L2, %d obs x 10\tR\t%.4f\n', n, t))" | bench_show
fi
