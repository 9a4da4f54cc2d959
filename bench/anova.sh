#!/usr/bin/env bash
# anova y a, one factor of 500 levels (the design pass: cells, cross products, levels,
# renumbering; then the fit), over N observations beside numpy's bincount of the same sums
# (N, sum y and sum y^2 per level).
#   bash bench/anova.sh [observations]   (default 10,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label="anova design of y on a factor of 500 levels, $n obs"
bench_commands "$n" 100 "=set matsize 600" "=generate double a = mod(_n * 7, 500)" \
  "=generate double y = mod(_n * 0.6180339887498949, 1)" "anova y a, nooutput" |
  sed "s/\tanova y a, nooutput\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
a = np.mod(i * 7, 500).astype(np.int64)
y = np.mod(i * 0.6180339887498949, 1)
t = time.perf_counter()
c = np.bincount(a, minlength=500); s = np.bincount(a, y, 500); q = np.bincount(a, y * y, 500)
t = time.perf_counter() - t
print(f"row\t{label}\tnumpy\t{t:.4f}")
PY
fi
