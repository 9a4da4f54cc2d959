#!/usr/bin/env bash
# Sorting and what follows it, on 10 million observations, beside R's order(), data.table
# and pandas in the same run; each line is the best of several runs.
#   one double key (distinct values scattered by a multiplicative hash, the same everywhere),
#   the same again when already in order, two keys (g x, a million groups), one key with
#   ties (g: ten observations a group), plain and stable, two keys stable (r y: 50 regions by 30
#   years, as a panel), bysort g: generate c = _N, by g: over sorted data,
#   a pass (count if) before and after a sort, keys drawn by runiform() (a float, as generate
#   makes it, and a double: ties among them send the sort through the exchange sequence), and
#   keep in 1/1000000.
# Usage: bash bench/sort.sh [observations] [runs]
# Set NEXUM_BEFORE to a second executable to time it beside the current one (its times go to
# standard error). Peers: R's order() (data.table for the whole table and by-groups), numpy's
# argsort and lexsort, pandas for the whole table and the groups.
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-10000000}
runs=${2:-3}
groups=$((n / 10))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# x_i = frac(i * golden ratio): distinct values over (0,1); g_i = 1 + (i * 7919) mod groups.
# The data are made once; each round times every operation and `sort o` brings the first
# order back in between, so the best of the rounds comes from one process.
{
  echo "set memory 2g"
  echo "set obs $n"
  echo "generate double x = mod(_n * 0.6180339887498949, 1)"
  echo "generate long g = 1 + mod(_n * 7919, $groups)"
  echo "generate long o = _n"
  echo "generate long r = 1 + floor(50 * x)"
  echo "generate long y = 1990 + floor(30 * mod(_n * 0.7548776662466927, 1))"
  echo "set seed 12345"
  echo "generate u = runiform()"
  echo "generate double ud = runiform()"
  echo "set rmsg on"
  for ((r = 0; r < runs; r++)); do
    cat <<DO
count if x > .5
sort x
count if x > .5
sort x
sort o
sort g x
sort o
sort g
sort o
sort g, stable
sort o
sort r y, stable
sort o
bysort g: generate c = _N
by g: generate d = _N
drop c d
sort o
sort u
sort o
sort ud
sort o
DO
  done
  echo "keep in 1/1000000"
} > "$work/sort.do"
labels=("count if (before sort)" "sort x" "count if (after sort)" "sort x (already sorted)" "" \
  "sort g x" "" "sort g (ties)" "" "sort g, stable (ties)" "" "sort r y, stable (panel)" "" "bysort g: gen c = _N" "by g: gen d = _N (sorted)" "" "" \
  "sort u, u = runiform() (float)" "" "sort ud, ud = double runiform()" "")
per=${#labels[@]}
# Prints "label seconds" for each timed line of the executable $1, the label the line's
# place in a round ("keep" for the last).
run_nexum() {
  (cd "$work" && bench_nexum --exe "$1" < sort.do) | awk -v per=$per '/^\. (count|sort|bysort|by|keep|drop)/{want = 1; keep = ($2 == "keep"); next} want && sub(/^r; t=/, "") {split($0, a, " "); print (keep ? "keep" : (k++ % per) + 1), a[1]; want = 0}'
}
best_of() {   # exe -> "index best" lines
  run_nexum "$1" | awk '{if (!($1 in b) || $2 < b[$1]) b[$1] = $2} END {for (k in b) print k, b[k]}' | sort -n
}
labels+=("keep in 1/1000000")
echo "observations: $n, groups: $groups, best of $runs" >&2
cur=$(best_of "$NEXUM")
if [ -n "${NEXUM_BEFORE:-}" ]; then before=$(best_of "$NEXUM_BEFORE"); else before=""; fi
for i in "${!labels[@]}"; do
  l=${labels[$i]}
  [ -z "$l" ] && continue
  k=$((i + 1))
  [ "$l" = "keep in 1/1000000" ] && k=keep
  now=$(awk -v k=$k '$1 == k {print $2}' <<<"$cur")
  bench_row "$l" Nexum "$now"
  # sort moves the whole table, as setorder and sort_values do
  case $l in "sort x"|"sort g x") bench_row "$l, whole table" Nexum "$now" ;; esac
  if [ -n "$before" ]; then
    echo "$l: before $(awk -v k=$k '$1 == k {print $2}' <<<"$before") s" >&2
  fi
done
if have_r; then
  Rscript - "$n" "$runs" <<'R' | bench_show
a <- commandArgs(TRUE); n <- as.numeric(a[1]); runs <- as.integer(a[2]); groups <- n / 10
best <- function(f) min(replicate(runs, system.time(f())[["elapsed"]]))
x <- ((1:n) * 0.6180339887498949) %% 1
g <- as.integer(1 + ((1:n) * 7919) %% groups)
out <- function(l, t) cat(sprintf("row\t%s\tR\t%.4f\n", l, t))
out("sort x", best(function() order(x)))
y <- sort(x); out("sort x (already sorted)", best(function() order(y)))
out("sort g x", best(function() order(g, x)))
out("sort g (ties)", best(function() order(g)))
out("sort g, stable (ties)", best(function() order(g)))   # order() is stable
r <- floor(50 * x) + 1; yr <- 1990 + floor(30 * (((1:n) * 0.7548776662466927) %% 1))
out("sort r y, stable (panel)", best(function() order(r, yr)))
out("keep in 1/1000000", best(function() x[1:1000000]))
set.seed(12345); un <- runif(n)
out("sort u, u = runiform() (float)", best(function() order(un)))
out("sort ud, ud = double runiform()", best(function() order(un)))
if (requireNamespace("data.table", quietly = TRUE)) {
  library(data.table); setDTthreads(1)
  out("bysort g: gen c = _N", best(function() { d <- data.table(g = g, x = x); setkey(d, g); d[, c := .N, by = g] }))
  d <- data.table(g = g, x = x); setkey(d, g)
  out("by g: gen d = _N (sorted)", best(function() d[, c := .N, by = g]))
  # the whole table put in order, as sort does: the permutation and the moved columns
  d3 <- data.table(x = x, g = g, o = 1:n)
  out("sort x, whole table", best(function() { setorder(d3, o); setorder(d3, x) }) - best(function() setorder(d3, o)))
  out("sort g x, whole table", best(function() { setorder(d3, o); setorder(d3, g, x) }) - best(function() setorder(d3, o)))
}
R
fi
if python3 -c 'import pandas' >/dev/null 2>&1; then
  python3 - "$n" "$runs" <<'PY' | bench_show
import sys, time, numpy as np, pandas as pd
n, runs = int(sys.argv[1]), int(sys.argv[2]); groups = n // 10
i = np.arange(1, n + 1)
x = np.mod(i * 0.6180339887498949, 1.0); g = 1 + (i * 7919) % groups
def best(f):
    t = []
    for _ in range(runs):
        a = time.perf_counter(); f(); t.append(time.perf_counter() - a)
    return min(t)
print('row\tsort x\tnumpy\t%.4f' % best(lambda: np.argsort(x, kind='quicksort')))
print('row\tsort g x\tnumpy\t%.4f' % best(lambda: np.lexsort((x, g))))
print('row\tsort g, stable (ties)\tnumpy\t%.4f' % best(lambda: np.argsort(g, kind='stable')))
r = 1 + np.floor(50 * x).astype(np.int64); yr = 1990 + np.floor(30 * np.mod(i * 0.7548776662466927, 1.0)).astype(np.int64)
print('row\tsort r y, stable (panel)\tnumpy\t%.4f' % best(lambda: np.lexsort((yr, r))))
dp = pd.DataFrame({'r': r, 'y': yr, 'o': i})
print('row\tsort r y, stable (panel)\tpandas\t%.4f' % best(lambda: dp.sort_values(['r', 'y'], kind='stable')))
un = np.random.default_rng(12345).random(n)
print('row\tsort u, u = runiform() (float)\tnumpy\t%.4f' % best(lambda: np.argsort(un, kind='quicksort')))
print('row\tsort ud, ud = double runiform()\tnumpy\t%.4f' % best(lambda: np.argsort(un, kind='quicksort')))
d3 = pd.DataFrame({'x': x, 'g': g, 'o': i})
print('row\tsort x, whole table\tpandas\t%.4f' % best(lambda: d3.sort_values('x')))
print('row\tsort g x, whole table\tpandas\t%.4f' % best(lambda: d3.sort_values(['g', 'x'])))
df = pd.DataFrame({'g': g, 'x': x}).sort_values('g', kind='stable').reset_index(drop=True)
print('row\tby g: gen d = _N (sorted)\tpandas\t%.4f' % best(lambda: df.groupby('g')['x'].transform('size')))
PY
fi
