#!/usr/bin/env bash
# Times tables with weights and if clauses, a two-way table, summarize, detail and a group
# mean by `by` over 10 million observations beside numpy (and pandas for the group mean) in the
# same run, each program building the same columns: tabulate of a float holding 1,000 whole
# numbers with analytic weights (numpy's bincount with weights), with frequency weights 1 to 3,
# under an if clause on a byte and on a double (bincount of the selection); tabulate of 100 x 20
# values (bincount of a joined key); summarize, detail (numpy's percentiles, the moments and the
# extremes); a group mean in two steps, sorted by g (bincount's sums over counts spread back
# through g, pandas' transform of the mean). numpy's group codes are made before its timing.
# The plain table of g comes first, as the row store's pace for reading one value a record.
# Usage: bash bench/tables_weighted.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain="quietly tabulate g"
aw="quietly tabulate g [aweight = w]"
fw="quietly tabulate g [fweight = f]"
iff="quietly tabulate g if f == 2"
ifw="quietly tabulate g if w > 1.5"
ab="quietly tabulate a b"
det="quietly summarize x, detail"
gm1="by g: generate double mm = sum(x)"
gm2="by g: replace mm = mm[_N]/_N"
echo "tables with weights and if clauses, summarize, detail, a group mean; $n observations" >&2
three() { local l; for l in "$@"; do printf '%s\n' "$l" "$l" "$l"; done; }
mapfile -t lines < <(three "$plain" "$aw" "$fw" "$iff" "$ifw" "$ab" "$det")
bench_commands "$n" 64 \
  "=generate double x = mod(_n * 0.6180339887498949, 1)" \
  "=generate g = floor(1000 * mod(_n * 0.7071067811865476, 1))" \
  "=generate double w = 1 + mod(_n * 0.7548776662466927, 1)" \
  "=generate byte f = 1 + mod(_n, 3)" \
  "=generate byte a = 1 + mod(_n * 7919, 100)" \
  "=generate byte b = 1 + mod(_n * 104729, 20)" \
  "${lines[@]}" \
  "=sort g" "$gm1" "$gm2" "=drop mm" "$gm1" "$gm2" "=drop mm" "$gm1" "$gm2" | bench_show
if have_numpy; then
  python3 - "$n" "$plain" "$aw" "$fw" "$iff" "$ifw" "$ab" "$det" "$gm2" <<'PY' | bench_show
import sys, time, numpy as np
n = int(sys.argv[1]); plain, aw, fw, iff, ifw, ab, det, gm = sys.argv[2:]
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 0.6180339887498949, 1.0)
g = np.floor(1000 * np.mod(i * 0.7071067811865476, 1.0)).astype(np.float32)
w = 1 + np.mod(i * 0.7548776662466927, 1.0)
k = np.arange(1, n + 1, dtype=np.int64)
f = (1 + k % 3).astype(np.int8)
a = (1 + (k * 7919) % 100).astype(np.intp)
b = (1 + (k * 104729) % 20).astype(np.intp)
gi = g.astype(np.intp)
def row(op, fn, peer="numpy"):
    for r in range(3):
        t = time.perf_counter(); fn(); t = time.perf_counter() - t
        print(f"row\t{op}\t{peer}\t{t:.4f}", flush=True)
row(plain, lambda: np.bincount(gi))
row(aw, lambda: np.bincount(gi, weights=w))
row(fw, lambda: np.bincount(gi, weights=f))
row(iff, lambda: np.bincount(gi[f == 2]))
row(ifw, lambda: np.bincount(gi[w > 1.5]))
row(ab, lambda: np.bincount(a * 21 + b))
def detail():
    p = np.percentile(x, [1, 5, 10, 25, 50, 75, 90, 95, 99])
    m = x.mean(); d = x - m; d2 = d * d
    return p, d2.sum(), (d2 * d).sum(), (d2 * d2).sum(), x.min(), x.max()
row(det, detail)
o = np.argsort(g, kind="stable"); gs = gi[o]; xs = x[o]
row(gm, lambda: (np.bincount(gs, weights=xs) / np.bincount(gs))[gs])
try:
    import pandas as pd
    df = pd.DataFrame({"g": g[o], "x": xs})
    row(gm, lambda: df.groupby("g")["x"].transform("mean"), "pandas")
except ImportError:
    pass
PY
fi
