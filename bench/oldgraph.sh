#!/usr/bin/env bash
# Old graphics: the character plot of N observations (its range pass and its grid pass) beside
# numpy filling the same 20 x 65 grid from two arrays; gph vline through M points beside R's
# points() into a postscript device (both runs include making their data).
#   bash bench/oldgraph.sh [observations] [points]   (defaults 10,000,000 and 1,000,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-10000000}
m=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
label="plot y x over $n observations"
bench_commands "$n" 100 "=generate double x = mod(_n * 0.6180339887498949, 1)" \
  "=generate double y = mod(_n * 0.7548776662466927, 1)" "=set more off" "plot y x" |
  sed "s/\tplot y x\t/\t$label\t/" | bench_show
if have_numpy; then
  python3 - "$n" "$label" <<'PY' | bench_show
import sys, time, numpy as np
n, label = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=float)
x, y = np.mod(i * 0.6180339887498949, 1), np.mod(i * 0.7548776662466927, 1)
t = time.perf_counter()
ok = ~(np.isnan(x) | np.isnan(y))
xs, ys = x[ok], y[ok]
c = ((xs - xs.min()) * (64 / (xs.max() - xs.min()))).astype(int)
r = ((ys - ys.min()) * (19 / (ys.max() - ys.min()))).astype(int)
grid = np.full((21, 76), " ")
grid[r, c] = "*"
rows = ["".join(g).rstrip() for g in grid[::-1]]
t = time.perf_counter() - t
print(f"row\t{label}\tnumpy\t{t:.4f}")
PY
fi
vlabel="gph vline through $m points"
cat > "$work/vline.do" <<DO
version 7
set memory 200m
set obs $m
gen y = 1 + mod(_n * 7, 23000)
gen x = 1 + mod(_n * 13, 31998)
program define v
  version 7
  gph open
  gph vline y x
  gph close
end
v
DO
(cd "$work" && bench_time "$vlabel" Nexum "$NEXUM" -b -q do vline.do)
if have_r; then
  (cd "$work" && bench_time "$vlabel" R Rscript -e "n <- $m; i <- seq_len(n); y <- 1 + (i * 7) %% 23000; \
    x <- 1 + (i * 13) %% 31998; postscript('v.ps'); plot.new(); plot.window(c(0, 32000), c(0, 23063)); \
    lines(x, y); invisible(dev.off())")
fi
