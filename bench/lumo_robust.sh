#!/usr/bin/env bash
# Times the Lumo built-in _robust() on 1 million observations x 10 score columns (X all ones,
# equation ends 1..10: the totals of 10 variables), weights, 1,000 units in 50 strata, every
# per-observation argument a view on the dataset, beside R's svytotal of the same 10 variables
# (svydesign not timed) and numpy (np.add.reduceat to unit totals, a centred einsum) in the
# same run. Each figure is the best of three; only the variance is timed, not the data.
# Usage: bash bench/lumo_robust.sh [observations]
set -eu
source "$(dirname "$0")/lib.sh"
n=${1:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
op="_robust, 1e6 x 10 scores, 1,000 units in 50 strata, views"
# s_i = 1 + floor((i-1) / (n/50)), u_i = 1 + floor((i-1) / (n/1000)), w_i = 1 + 9 frac(i * golden
# ratio), y_ij = frac(i * (0.7548776662466927 + j/10)).
cat > "$work/rb.do" <<DO
set memory 1200m
set obs $n
generate long s = 1 + floor((_n - 1) / ($n / 50))
generate long u = 1 + floor((_n - 1) / ($n / 1000))
generate double w = 1 + 9 * mod(_n * 0.6180339887498949, 1)
generate byte one = 1
forvalues j = 1/10 {
  generate double y\`j' = mod(_n * (0.7548776662466927 + \`j'/10), 1)
}
lumo: E = J(0,0,.); V = 0; info = .; ps = .; pt = .; ns = .; nsg = .; nc = .; Y = .; X = .; W = .; S = .; U = .; one = .
lumo: nx_view(Y, ., ("y1","y2","y3","y4","y5","y6","y7","y8","y9","y10")); nx_view(X, ., J(1,10,"one")); nx_view(W, ., "w"); nx_view(S, ., "s"); nx_view(U, ., "u"); nx_view(one, ., "one")
set rmsg on
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,X,(1..10),J(0,1,.),one,W,0,1,E,S,U,E,0,1)
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,X,(1..10),J(0,1,.),one,W,0,1,E,S,U,E,0,1)
lumo: _robust(V,E,E,info,ps,pt,ns,nsg,nc,Y,X,(1..10),J(0,1,.),one,W,0,1,E,S,U,E,0,1)
set rmsg off
lumo: printf("check V[1,1] %18.10g, V[3,7] %18.10g\n", V[1,1], V[3,7])
DO
echo "_robust() over $n observations"
bench_nexum < "$work/rb.do" | awk -v op="$op" '
  /^\. lumo: _robust\(/ {want = 1}
  /^r; t=/ && want {sub(/^r; t=/, ""); split($0, a, " "); if (best == "" || a[1] + 0 < best + 0) best = a[1]; want = 0}
  /^check/ {print}
  /^r\([0-9]+\)/ {print}
  END {if (best != "") printf "row\t%s\tNexum\t%s\n", op, best}' | bench_show
if have_r && Rscript -e 'library(survey)' >/dev/null 2>&1; then
  Rscript -e "suppressMessages(library(survey)); n <- $n; i <- as.numeric(1:n)
d <- data.frame(s = 1 + floor((i - 1) / (n / 50)), u = 1 + floor((i - 1) / (n / 1000)), w = 1 + 9 * ((i * 0.6180339887498949) %% 1))
for (j in 1:10) d[[paste0('y', j)]] <- (i * (0.7548776662466927 + j/10)) %% 1
des <- svydesign(ids = ~u, strata = ~s, weights = ~w, data = d)
f <- as.formula(paste('~', paste0('y', 1:10, collapse = '+')))
best <- Inf
for (r in 1:3) best <- min(best, system.time(tt <- svytotal(f, des))[['elapsed']])
V <- vcov(tt); cat(sprintf('check V[1,1] %18.10g, V[3,7] %18.10g (R)\n', V[1,1], V[3,7]))
cat(sprintf('row\t%s\tR\t%.4f\n', '$op', best))" | bench_show
fi
if have_numpy; then
  python3 - "$n" "$op" <<'PY' | bench_show
import sys, time
import numpy as np
n, op = int(sys.argv[1]), sys.argv[2]
i = np.arange(1, n + 1, dtype=np.float64)
s = 1 + np.floor((i - 1) / (n / 50))
u = 1 + np.floor((i - 1) / (n / 1000))
w = 1 + 9 * np.mod(i * 0.6180339887498949, 1)
Y = np.column_stack([np.mod(i * (0.7548776662466927 + j / 10), 1) for j in range(1, 11)])
def variance():
    # unit totals, then each stratum's totals centred on its mean, scaled by m / (m - 1)
    ustart = np.flatnonzero(np.r_[True, u[1:] != u[:-1]])
    T = np.add.reduceat(Y * w[:, None], ustart, axis=0)
    us = s[ustart]
    sstart = np.flatnonzero(np.r_[True, us[1:] != us[:-1]])
    m = np.diff(np.r_[sstart, len(us)])
    C = T - np.repeat(np.add.reduceat(T, sstart, axis=0) / m[:, None], m, axis=0)
    f = np.repeat(m / (m - 1.0), m)
    return np.einsum('ij,ik->jk', C * f[:, None], C)
best = 1e9
for _ in range(3):
    t0 = time.perf_counter(); V = variance(); best = min(best, time.perf_counter() - t0)
print("check V[1,1] %18.10g, V[3,7] %18.10g (numpy)" % (V[0, 0], V[2, 6]))
print("row\t%s\tnumpy\t%.4f" % (op, best))
PY
fi
