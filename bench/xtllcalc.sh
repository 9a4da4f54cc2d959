#!/usr/bin/env bash
# _XTLLCalc's random-intercept logit with the rule adapted to each panel (madapt, 12 points) on P
# panels of 10 observations and five covariates (default 5,000 panels): one call (adaptation,
# log likelihood, gradient and negative Hessian) beside numpy evaluating the same sums
# vectorised over panels, and a do-file Newton loop over the call to convergence beside R's
# glmer(nAGQ = 12) from lme4 (both estimates are shown).
#   bash bench/xtllcalc.sh [panels]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
panels=${1:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$panels" "$work/re.csv" <<'PY'
import math, random, sys
panels, out = int(sys.argv[1]), sys.argv[2]
r = random.Random(14120)
with open(out, "w") as f:
    f.write("id,one,x1,x2,x3,x4,x5,y\n")
    for i in range(1, panels + 1):
        u = r.gauss(0, 1)
        for t in range(10):
            x = [round(r.uniform(-1, 1), 6) for _ in range(5)]
            e = 0.5 * x[0] - 0.4 * x[1] + 0.3 * x[2] - 0.2 * x[3] + 0.1 * x[4] + 0.2 + u
            p = r.random()
            f.write("%d,1,%s,%d\n" % (i, ",".join(repr(v) for v in x), int(e + math.log(p / (1 - p)) > 0)))
PY
setup="=insheet using $work/re.csv, clear"
xbline="=generate double xb = 0.4 * x1 - 0.3 * x2 + 0.2 * x3 - 0.1 * x4 + 0.1 * x5 + 0.1"
one="_XTLLCalc y x1-x5, xbeta(xb) w(one) lnf(ll) shat(s) hh(h) madapt quad(12) b(b) g(g) negH(H) ivar(id) logit"
label_one="adapted rule, lnf, g and negH, $panels x 10, 12 points"
bench_commands 1 100 "$setup" "$xbline" "=generate double ll = ." "=generate double s = 1" "=generate double h = 0" \
  "=matrix b = (0.4, -0.3, 0.2, -0.1, 0.1, 0.1, 0)" "$one" | sed "s/\t$one\t/\t$label_one\t/" | bench_show
if have_numpy; then
  python3 - "$work/re.csv" "$label_one" <<'PY' | bench_show
import sys, time, numpy as np
from numpy.polynomial.hermite import hermgauss
d = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
ids, X, y = d[:, 0], np.column_stack([d[:, 2:7], np.ones(len(d))]), d[:, 7]
starts = np.r_[0, np.flatnonzero(np.diff(ids)) + 1]
T = np.diff(np.r_[starts, len(y)])
a, W = hermgauss(12)
b = np.array([0.4, -0.3, 0.2, -0.1, 0.1, 0.1])
theta = 0.0
su = np.sqrt(np.exp(theta))
q = np.where(y == 0, -1.0, 1.0)[:, None]
xb = X @ b
def lsum(u):
    """per panel and node: sum of ln F, with l' and l'' per row."""
    z = xb[:, None] + np.repeat(u, T, axis=0)
    e = np.exp(-np.abs(q * z))
    F = np.where(q * z >= 0, 1 / (1 + e), e / (1 + e))
    return np.add.reduceat(np.log(F), starts, axis=0), q * (1 - F), -F * (1 - F)
def evaluate():
    # moment matching, all panels at once, 1000 sweeps at most
    mu = np.zeros(len(starts)); sg = np.ones(len(starts))
    for _ in range(1000):
        u = mu[:, None] + np.sqrt(2) * sg[:, None] * a[None, :]
        D, _, _ = lsum(u)
        f = np.exp(D - u * u / (2 * su * su)) / (np.sqrt(2 * np.pi) * su)
        c = np.sqrt(2) * sg[:, None] * W * np.exp(a * a) * f
        S0, S1, S2 = c.sum(1), (u * c).sum(1), (u * u * c).sum(1)
        m2 = S1 / S0; s2 = np.sqrt(np.maximum(S2 / S0 - m2 * m2, 2.0 ** -18))
        done = np.all(np.abs((m2 - mu) / m2) <= 2.0 ** -17) and np.all(np.abs((s2 - sg) / s2) <= 2.0 ** -17)
        mu, sg = m2, s2
        if done:
            break
    u = mu[:, None] + np.sqrt(2) * sg[:, None] * a[None, :]
    D, s, h = lsum(u)
    G = np.exp(-u * u / (2 * su * su)) * sg[:, None] * W * np.exp(a * a) * np.exp(D) / (np.sqrt(np.pi) * su)
    L = G.sum(1)
    ll = np.log(L).sum()
    I = u * u / su ** 3 - 1 / su
    dI = -3 * u * u / su ** 4 + 1 / su ** 2
    A = np.stack([np.add.reduceat(s * X[:, [j]], starts, axis=0) for j in range(6)], axis=2)
    Dv = np.concatenate([A, (su / 2 * I)[:, :, None]], axis=2)
    R = G / L[:, None]
    Gi = np.einsum("im,imk->ik", R, Dv)
    Hs = np.einsum("im,imj,imk->jk", R, Dv, Dv)
    Rx = np.repeat(R, T, axis=0)
    Hs[:6, :6] += np.einsum("tm,tj,tk->jk", Rx * h, X, X)
    Hs[6, 6] += np.sum(R * ((su / 2) ** 2 * dI + su / 4 * I))
    return ll, Gi.sum(0), Gi.T @ Gi - Hs
best = min((lambda t0: (evaluate(), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(3))
print(f"row\t{sys.argv[2]}\tnumpy\t{best:.4f}")
PY
fi
# The Newton loop, as an ado-file would run it, beside glmer.
label_fit="random-intercept logit, $panels panels of 10, 12 adapted points"
cat > "$work/newton.do" <<EOF2
set memory 200m
quietly insheet using $work/re.csv, clear
quietly generate double xb = 0
quietly generate double ll = .
quietly generate double s = 1
quietly generate double h = 0
matrix b = (0, 0, 0, 0, 0, 0, 0)
local it 0
local delta 1
while \`delta' > 1e-9 & \`it' < 50 {
    quietly replace xb = el(b,1,1)*x1 + el(b,1,2)*x2 + el(b,1,3)*x3 + el(b,1,4)*x4 + el(b,1,5)*x5 + el(b,1,6)
    _XTLLCalc y x1-x5, xbeta(xb) w(one) lnf(ll) shat(s) hh(h) madapt quad(12) b(b) g(g) negH(H) ivar(id) logit
    matrix bo = b
    matrix b = b + g * invsym(H)
    local delta = mreldif(b, bo)
    local ++it
}
display "nexum: " %8.5f b[1,6] " " %8.5f b[1,1] " " %8.5f b[1,2] " " %8.5f b[1,3] " " %8.5f b[1,4] " " %8.5f b[1,5] "  ln sigma_u^2 " %8.5f b[1,7] "  (\`it' steps)"
EOF2
bench_time "$label_fit" Nexum bash -c "bench_nexum < \"$work/newton.do\" > \"$work/newton.out\""
grep '^nexum:' "$work/newton.out" >&2
if have_r && Rscript -e 'quit(status = !requireNamespace("lme4", quietly = TRUE))' >/dev/null 2>&1; then
  Rscript - "$work/re.csv" "$label_fit" <<'R' | bench_show
suppressPackageStartupMessages(library(lme4))
a <- commandArgs(trailingOnly = TRUE)
d <- read.csv(a[1])
t <- system.time(m <- glmer(y ~ x1 + x2 + x3 + x4 + x5 + (1 | id), data = d, family = binomial, nAGQ = 12))
s2 <- as.numeric(VarCorr(m)$id)
cat(sprintf("glmer: %s  ln sigma_u^2 %.5f\n", paste(sprintf("%.5f", fixef(m)), collapse = " "), log(s2)))
cat(sprintf("row\t%s\tR\t%.4f\n", a[2], t[["elapsed"]]))
R
fi
