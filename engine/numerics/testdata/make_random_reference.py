#!/usr/bin/python3
"""Writes random_reference.tsv: the exact distributions the random-variate tests fit their
draws against, computed independently with scipy (Debian package python3-scipy). The unit
tests read the committed table; they never run this script.

    /usr/bin/python3 engine/numerics/testdata/make_random_reference.py > engine/numerics/testdata/random_reference.tsv

Row (tab-separated): case name, then
  q  followed by the 19 quantiles at 1/20 .. 19/20 (continuous cases: 20 equiprobable cells);
  p  followed by the first value k0 and the probabilities of k0, k0 + 1, ... (discrete
     cases; values whose probability is below 1e-13 at either end are left out).
"""
import numpy as np
from scipy import stats

rows = []


def q(name, dist):
    qs = dist.ppf(np.arange(1, 20) / 20.0)
    rows.append("\t".join([name, "q"] + [repr(float(v)) for v in qs]))


def p(name, dist, hi):
    ks = np.arange(0, int(hi) + 1)
    pm = dist.pmf(ks)
    nz = np.nonzero(pm >= 1e-13)[0]
    lo, up = nz[0], nz[-1]
    rows.append("\t".join([name, "p", str(int(ks[lo]))] + [repr(float(v)) for v in pm[lo:up + 1]]))


q("normal 0 1", stats.norm(0, 1))
q("normal 5 3", stats.norm(5, 3))
for a in (1.0, 0.3, 0.9, 1.5, 2.0, 3.0, 50.0):
    q(f"gamma {a!r} 2", stats.gamma(a, scale=2))
for df in (1.0, 1.5, 3.0, 30.0):
    q(f"t {df!r}", stats.t(df))
for a, b in ((1, 1), (1, 2), (2, 1), (1, 3), (3, 1), (4, 4), (4, 4.0000001), (1.5, 3), (3, 1.5),
             (5, 7), (.3, .4), (.6, .7), (.5, 5), (5, .5)):
    q(f"beta {float(a)!r} {float(b)!r}", stats.beta(a, b))
for m in (0.5, 3.0, 15.0, 15.5, 60.0, 125.0, 125.5, 1000.0):
    p(f"poisson {m!r}", stats.poisson(m), m + 40 + 20 * np.sqrt(m))
for n, pr in ((30, .5), (10, .1), (32, .5), (200, .4), (300, .5), (5000, .2), (1000, .99), (200, .8),
              (3000, .9)):
    p(f"binomial {float(n)!r} {pr!r}", stats.binom(n, pr), n)
for n, pr in ((1, .5), (1, .05), (5, .5), (2.5, .3), (50, .2), (20, .5)):
    mean = n * (1 - pr) / pr
    p(f"nbinomial {float(n)!r} {pr!r}", stats.nbinom(n, pr), mean + 40 * np.sqrt(mean / pr) + 60)
for N, K, n in ((100, 5, 10), (100, 95, 10), (100, 5, 90), (100, 95, 90), (10, 8, 7), (1000, 500, 500),
                (5000, 1500, 800), (100000, 30000, 60000)):
    # scipy's hypergeom(M, n, N): population M, n successes in it, N drawn
    p(f"hypergeometric {float(N)!r} {float(K)!r} {float(n)!r}", stats.hypergeom(N, K, n), min(n, K))

print("\n".join(rows))
