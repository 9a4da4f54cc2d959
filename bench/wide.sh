#!/usr/bin/env bash
# Where a user waits, on records of the width users have: 5 million observations (by default)
# of ten variables, 56 bytes a record (x, y, z, w double; id, o long; i int; g int of 1,000
# values; b, f byte; s a str10 of 1,000 values), the same columns built by every program:
#   sort s (a string key with ties), sort i b id (three keys, every triple distinct) and sort s g
#     (a string and a number, a million pairs, about five observations each), each from the same
#     shuffled order, beside data.table's setorder on one thread (which, like sort, puts every
#     column in order) and pandas' sort_values of the whole frame;
#   tabulate g if f == 2 beside numpy's bincount of the selection;
#   encode s then decode its codes back to strings, beside pandas' factorize and take and
#     numpy's unique and indexing;
#   a duplicates check by hand: sort id s, then by id s: generate n = _N (one-row groups)
#     beside pandas' duplicated.
# Each line is timed three times; the table shows the best.
# Usage: bash bench/wide.sh [observations]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
n=${1:-5000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "records of 56 bytes, $n observations" >&2
thrice() { local l; for l in "$@"; do printf '%s\n' "=sort o" "$l" "=sort o" "$l" "=sort o" "$l"; done; }
mapfile -t sorts < <(thrice "sort s" "sort i b id" "sort s g")
codes=("encode s, generate(e)" "decode e, generate(t)" "=drop e t")
dup=("=sort o" "sort id s" "by id s: generate long nn = _N" "=drop nn")
iff="quietly tabulate g if f == 2"
bench_commands "$n" 96 \
  "=generate double x = runiform()" \
  "=generate double y = runiform()" \
  "=generate double z = runiform()" \
  "=generate double w = 1 + runiform()" \
  "=generate long id = _n" \
  "=generate int i = floor(20000 * runiform())" \
  "=generate int g = floor(1000 * runiform())" \
  "=generate byte b = floor(100 * runiform())" \
  "=generate byte f = 1 + floor(3 * runiform())" \
  "=generate str10 s = \"k\" + string(floor(1000 * runiform())) + \"abcdefgh\"" \
  "=generate long o = floor(1e9 * runiform())" \
  "=sort o" "=replace o = _n" \
  "${sorts[@]}" "$iff" "$iff" "$iff" \
  "${codes[@]}" "${codes[@]}" "${codes[@]}" \
  "${dup[@]}" "${dup[@]}" "${dup[@]}" | bench_show
# The peers build the same columns (their own random numbers: the same kinds of values).
if have_r && Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript - "$n" <<'R' | bench_show
library(data.table); setDTthreads(1)
n <- as.integer(commandArgs(TRUE)[1]); set.seed(1)
d <- data.table(x = runif(n), y = runif(n), z = runif(n), w = 1 + runif(n), id = 1:n,
                i = as.integer(floor(20000 * runif(n))), g = as.integer(floor(1000 * runif(n))),
                b = as.integer(floor(100 * runif(n))), f = as.integer(1 + floor(3 * runif(n))),
                s = paste0("k", floor(1000 * runif(n)), "abcdefgh"), o = sample.int(n))
out <- function(l, t) cat(sprintf("row\t%s\tR\t%.4f\n", l, t))
timed <- function(f) { t <- c(); for (r in 1:3) { setorder(d, o); t <- c(t, system.time(f())[["elapsed"]]) }; min(t) }
out("sort s", timed(function() setorder(d, s)))
out("sort i b id", timed(function() setorder(d, i, b, id)))
out("sort s g", timed(function() setorder(d, s, g)))
R
fi
if have_numpy && python3 -c 'import pandas' >/dev/null 2>&1; then
  python3 - "$n" <<'PY' | bench_show
import sys, time, numpy as np, pandas as pd
n = int(sys.argv[1]); rng = np.random.default_rng(1)
d = pd.DataFrame({'x': rng.random(n), 'y': rng.random(n), 'z': rng.random(n), 'w': 1 + rng.random(n),
                  'id': np.arange(1, n + 1, dtype=np.int32), 'i': rng.integers(0, 20000, n).astype(np.int16),
                  'g': rng.integers(0, 1000, n).astype(np.int16), 'b': rng.integers(0, 100, n).astype(np.int8),
                  'f': rng.integers(1, 4, n).astype(np.int8),
                  's': np.char.add(np.char.add('k', rng.integers(0, 1000, n).astype(str)), 'abcdefgh').astype(object),
                  'o': rng.permutation(n).astype(np.int32)})
def best(f):
    t = []
    for _ in range(3):
        a = time.perf_counter(); f(); t.append(time.perf_counter() - a)
    return min(t)
def row(op, peer, t): print('row\t%s\t%s\t%.4f' % (op, peer, t))
row('sort s', 'pandas', best(lambda: d.sort_values('s')))
row('sort i b id', 'pandas', best(lambda: d.sort_values(['i', 'b', 'id'])))
row('sort i b id', 'numpy', best(lambda: np.lexsort((d['id'].values, d['b'].values, d['i'].values))))
row('sort s g', 'pandas', best(lambda: d.sort_values(['s', 'g'])))
g, f = d['g'].values.astype(np.intp), d['f'].values   # bincount's own index type, made before the timing
row('quietly tabulate g if f == 2', 'numpy', best(lambda: np.bincount(g[f == 2])))
s = d['s'].values
def factor():
    c, u = pd.factorize(s, sort=True)
    return u.take(c)
row('encode s, generate(e) + decode e, generate(t)', 'pandas', best(factor))
su = s.astype('U10')
def unique():
    u, c = np.unique(su, return_inverse=True)
    return u[c]
row('encode s, generate(e) + decode e, generate(t)', 'numpy', best(unique))
row('sort id s + by id s: generate long nn = _N', 'pandas', best(lambda: d.duplicated(['id', 's'], keep=False)))
PY
fi
