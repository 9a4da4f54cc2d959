#!/usr/bin/env python3
"""Makes ghk.golden: multivariate normal probabilities from scipy for _ghk() and van der Corput
points from scipy's Halton sequence for ghalton().

- "ghk" blocks: P(X <= x) for X ~ N(0, V) at m = 2 to 5 by scipy.stats.multivariate_normal.cdf
  (abseps 1e-8), with the bound the simulator's answer must meet at 20,000 draws: 4 standard
  errors of the plain-Monte-Carlo GHK estimate on the same problem (the per-draw probabilities
  of a vectorised GHK with the same reordering, 200,000 pseudo-random draws), plus 1e-6 for
  scipy. The quasi-random sequences of the built-in do at least as well as plain draws.
- "halton" blocks: ghalton(n, base, u) is the stretch of the van der Corput sequence after u;
  scipy.stats.qmc.Halton(d=20, scramble=False) gives the sequences of the first 20 primes from
  the point 0, so its points s + 1 .. s + n are ghalton(n, p, u) with u its point s. Bound 1e-12.
  The exact points, to the bit, are halton.py's.

Run: /usr/bin/python3 ghk.py > ghk.golden
Format, tab-separated: "ghk <m> <x values> <V values, row-major> <p> <bound>" and
"halton <base> <n> <u> <values>"; numbers are hex floats, "." the missing value."""
import numpy as np
from scipy.stats import multivariate_normal, norm, qmc

MISS = float.fromhex("0x1p1023")
rng = np.random.default_rng(20261217)
out = []


def h(v):
    return "." if v == MISS else float.hex(float(v))


def ghk_se(x, V, draws):
    """The standard error of the plain GHK estimate with `draws` pseudo-random draws, the
    variables ordered by ascending x_i / s_i as the built-in's pivoting 1 orders them."""
    s = np.sqrt(np.diag(V))
    order = np.argsort(x / s, kind="stable")
    x, V = x[order], V[np.ix_(order, order)]
    L = np.linalg.cholesky(V)
    m = len(x)
    u = rng.random((draws, m - 1))
    z = np.zeros((draws, m))
    P = np.ones(draws)
    for l in range(m):
        b = (x[l] - z[:, :l] @ L[l, :l]) / L[l, l]
        b = np.clip(b, -30, 30)
        Phi = norm.cdf(b)
        P *= Phi
        if l < m - 1:
            z[:, l] = norm.ppf(u[:, l] * Phi)
    return P.std(ddof=1) / np.sqrt(draws)


def ghk_case(m):
    A = rng.normal(size=(m, m))
    V = A @ A.T + np.diag(rng.uniform(0.2, 1.5, size=m))
    d = np.sqrt(np.diag(V))
    x = rng.uniform(-1.0, 1.5, size=m) * d
    p = multivariate_normal.cdf(x, mean=np.zeros(m), cov=V, abseps=1e-8, releps=1e-8, maxpts=1000000 * m)
    bound = 4 * ghk_se(x, V, 200000) * np.sqrt(200000 / 20000) + 1e-6
    vals = " ".join(h(v) for v in list(x) + list(V.ravel()))
    out.append(f"ghk\t{m}\t{vals}\t{h(p)}\t{h(bound)}")


for m in (2, 3, 4, 5):
    for _ in range(3):
        ghk_case(m)

primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71]
pts = qmc.Halton(d=20, scramble=False).random(700)
for c, p in enumerate(primes):
    for start, n in ((0, 300), (37, 600)):
        u = pts[start, c]
        vals = " ".join(h(v) for v in pts[start + 1:start + 1 + n, c])
        out.append(f"halton\t{p}\t{n}\t{h(u)}\t{vals}")

print("\n".join(out))
