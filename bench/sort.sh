#!/usr/bin/env bash
# Times sort of 10 million doubles (values scrambled by a multiplicative hash, the same in
# every program) beside R's order() and numpy's argsort, in the same run; then the sort of
# data already in order, which the order test turns into one pass.
# Usage: bash bench/sort.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_i = frac(i * golden ratio): distinct values scattered over (0,1).
cat > "$work/sort.do" <<DO
set memory 2g
set obs $n
generate double x = mod(_n * 0.6180339887498949, 1)
set rmsg on
sort x
sort x
DO
echo "sorting $n doubles"
"$NEXUM" -q < "$work/sort.do" 2>&1 | awk '/^\. sort x/{getline; sub(/^r; t=/, ""); split($0, a, " "); printf "%-28s %8.3f s\n", (++k == 1 ? "Nexum sort (scrambled)" : "Nexum sort (already sorted)"), a[1]}'
if have_r; then
  Rscript -e "n <- $n; x <- ((1:n) * 0.6180339887498949) %% 1
t <- system.time(o <- order(x))[['elapsed']]; cat(sprintf('%-28s %8.3f s\n', 'R order (scrambled)', t))
y <- x[o]; t <- system.time(o2 <- order(y))[['elapsed']]; cat(sprintf('%-28s %8.3f s\n', 'R order (already sorted)', t))"
fi
if have_numpy; then
  python3 -c "
import numpy as np, time
n = $n
x = np.mod(np.arange(1, n + 1) * 0.6180339887498949, 1.0)
t = time.perf_counter(); o = np.argsort(x, kind='quicksort'); t = time.perf_counter() - t
print('%-28s %8.3f s' % ('numpy argsort (scrambled)', t))
y = x[o]; t = time.perf_counter(); np.argsort(y, kind='quicksort'); t = time.perf_counter() - t
print('%-28s %8.3f s' % ('numpy argsort (sorted)', t))"
fi
