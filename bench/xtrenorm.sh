#!/usr/bin/env bash
# _XTRENORM's random-effects logit with the 12-point rule on P panels of 10 observations and five
# regressors (default 5,000 panels), beside R's glmer(nAGQ = 12) from lme4, which adapts its
# rule to each panel (both estimates are shown), and one evaluation of the log likelihood,
# gradient and Hessian beside numpy evaluating the same sums at the same point.
#   bash bench/xtrenorm.sh [panels]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
panels=${1:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The data: one panel effect of sd 1 per panel, logistic noise; plain python, no packages.
python3 - "$panels" "$work/re.csv" <<'PY'
import math, random, sys
panels, out = int(sys.argv[1]), sys.argv[2]
r = random.Random(14114)
with open(out, "w") as f:
    f.write("id,one,x1,x2,x3,x4,x5,y\n")
    for i in range(1, panels + 1):
        u = r.gauss(0, 1)
        for t in range(10):
            x = [round(r.uniform(-1, 1), 6) for _ in range(5)]
            e = 0.5 * x[0] - 0.4 * x[1] + 0.3 * x[2] - 0.2 * x[3] + 0.1 * x[4] + 0.2 + u
            p = r.random()
            noise = math.log(p / (1 - p))
            f.write("%d,1,%s,%d\n" % (i, ",".join(repr(v) for v in x), int(e + noise > 0)))
PY
fit="_XTRENORM y x1-x5, i(id) w(one) b(b) logit quad(12) nolog"
one="_XTRENORM y x1-x5, i(id) w(one) b(b) logit quad(12) nolog norefine iterate(0)"
label_fit="random-effects logit, $panels panels of 10, 12 points"
label_one="one evaluation with gradient and Hessian, $panels x 10"
# Room for the data and the estimator's work variables: the default memory holds too few.
bench_commands "$((panels * 10))" 400 "=insheet using $work/re.csv, clear" "=matrix b = (0, 0, 0, 0, 0, 0, 0)" "$fit" \
  "=matrix b = (0, 0, 0, 0, 0, 0, 0)" "$one" |
  sed "s/\t$fit\t/\t$label_fit\t/; s/\t$one\t/\t$label_one\t/" | bench_show
# The estimates, for the comparison with glmer's.
printf '%s\n' "set memory $((panels * 10 * 400 / 1048576 + 16))m" "quietly insheet using $work/re.csv, clear" "matrix b = (0, 0, 0, 0, 0, 0, 0)" "quietly $fit" \
  "matrix b = e(b)" 'display "nexum: " %8.5f b[1,6] " " %8.5f b[1,1] " " %8.5f b[1,2] " " %8.5f b[1,3] " " %8.5f b[1,4] " " %8.5f b[1,5] "  _atanrho " %8.5f b[1,7]' |
  "$NEXUM" -q 2>&1 | grep '^nexum:' >&2
if have_r && Rscript -e 'quit(status = !requireNamespace("lme4", quietly = TRUE))' >/dev/null 2>&1; then
  Rscript - "$work/re.csv" "$label_fit" <<'R' | bench_show
suppressPackageStartupMessages(library(lme4))
a <- commandArgs(trailingOnly = TRUE)
d <- read.csv(a[1])
t <- system.time(m <- glmer(y ~ x1 + x2 + x3 + x4 + x5 + (1 | id), data = d, family = binomial, nAGQ = 12))
s2 <- as.numeric(VarCorr(m)$id)
cat(sprintf("glmer: %s  _atanrho %.5f (= ln of the panel variance)\n",
            paste(sprintf("%.5f", fixef(m)), collapse = " "), log(s2)))
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], t[["elapsed"]]))
R
fi
if have_numpy; then
  python3 - "$work/re.csv" "$label_one" <<'PY' | bench_show
import sys, time, numpy as np
from numpy.polynomial.hermite import hermgauss
d = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
ids, X, y = d[:, 0], np.column_stack([d[:, 2:7], np.ones(len(d))]), d[:, 7]
starts = np.r_[0, np.flatnonzero(np.diff(ids)) + 1]
a, W = hermgauss(12)
b, theta = np.zeros(6), 0.0
def evaluate():
    S = np.sqrt(2 * np.exp(theta))
    q = np.where(y == 0, -1.0, 1.0)[:, None]
    z = (X @ b)[:, None] + S * a[None, :]
    F = 1 / (1 + np.exp(-q * z))
    s, h = q * (1 - F), -F * (1 - F)
    P = W * np.exp(np.add.reduceat(np.log(F), starts, axis=0))
    L = P.sum(axis=1)
    ll = np.sum(np.log(L / np.sqrt(np.pi)))
    c = a * S / 2
    D = np.concatenate([np.stack([np.add.reduceat(s * X[:, [j]], starts, axis=0) for j in range(6)], axis=2),
                        (np.add.reduceat(s, starts, axis=0) * c)[:, :, None]], axis=2)
    R = P / L[:, None]
    g = np.einsum("im,imk->k", R, D)
    Hs = np.einsum("im,imj,imk->jk", R, D, D)
    Ht = np.add.reduceat(h, starts, axis=0)
    Rx = np.repeat(R, np.diff(np.r_[starts, len(y)]), axis=0)
    Xa = np.column_stack([X, np.zeros(len(y))])
    Hs[:6, :6] += np.einsum("tm,tj,tk->jk", Rx * h, X, X)
    Hs[:6, 6] += np.einsum("tm,tj->j", Rx * h * c, X)
    Hs[6, :6] = Hs[:6, 6]
    Hs[6, 6] += np.sum(R * (c * c * Ht + (a * S / 4) * np.add.reduceat(s, starts, axis=0)))
    Gi = np.einsum("im,imk->ik", R, D)
    return ll, g, Hs - Gi.T @ Gi
best = min((lambda t0: (evaluate(), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(3))
print(f"row\t{sys.argv[2]}\tnumpy\t{best:.4f}")
PY
fi
