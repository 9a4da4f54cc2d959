#!/usr/bin/python3
"""Checks twoway_reference.tsv (made by make_twoway.R) against scipy: Pearson and
likelihood-ratio chi2 with their p-values (chi2_contingency without correction), tau-b
(kendalltau over the expanded observations) and, for 2 x 2 tables, Fisher's exact test with
both one-sided alternatives. Prints the largest relative difference and fails above 1e-9."""
import math
import os
import sys

import numpy as np
from scipy import stats

here = os.path.dirname(os.path.abspath(__file__))
worst = 0.0


def close(a, b, what):
    global worst
    d = abs(a - b) / max(abs(b), 1e-300) if b != 0 else abs(a)
    worst = max(worst, d)
    if d > 1e-9:
        print("differs:", what, a, b)
        return False
    return True


ok = True
for line in open(os.path.join(here, "twoway_reference.tsv")):
    if line.startswith("#"):
        continue
    f = line.rstrip("\n").split("\t")
    name, R, K = f[0], int(f[1]), int(f[2])
    v = [float(x) if x != "." else math.nan for x in f[3:12]]
    m = np.array([int(x) for x in f[12:]]).reshape(R, K)
    chi2, p, _, _ = stats.chi2_contingency(m, correction=False)
    g2, plr, _, _ = stats.chi2_contingency(m, correction=False, lambda_="log-likelihood")
    ok &= close(chi2, v[2], name + " chi2") & close(p, v[3], name + " p")
    ok &= close(g2, v[4], name + " chi2_lr") & close(plr, v[5], name + " p_lr")
    rows = np.repeat(np.repeat(np.arange(R), K), m.ravel())
    cols = np.repeat(np.tile(np.arange(K), R), m.ravel())
    ok &= close(stats.kendalltau(rows, cols).statistic, v[8], name + " taub")
    if R == 2 and K == 2:
        ok &= close(stats.fisher_exact(m).pvalue, v[0], name + " p_exact")
        lo = stats.fisher_exact(m, alternative="less").pvalue
        hi = stats.fisher_exact(m, alternative="greater").pvalue
        e = m[0].sum() * m[:, 0].sum() / m.sum()
        ok &= close(lo if e > m[0, 0] else hi if e < m[0, 0] else min(lo, hi), v[1], name + " p1_exact")
print("largest relative difference from scipy: %.3g" % worst)
sys.exit(0 if ok else 1)
