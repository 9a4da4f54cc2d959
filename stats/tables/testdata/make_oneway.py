#!/usr/bin/python3
"""Writes oneway_reference.tsv and correlate_reference.tsv (run from any folder).
oneway: blocks of (y, g) with the one-way analysis of variance from scipy's f_oneway (F and
its level) and Bartlett's test from scipy's bartlett, the sums of squares computed directly.
correlate: blocks of three variables x, y, z with numpy's corrcoef and cov (divisor N - 1)."""
import os
import random

import numpy as np
from scipy import stats

here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261217)


def oneway_blocks():
    yield "two_groups", [1.0, 3.0, 5.0, 7.0], [1, 1, 2, 2]
    for k in range(5):
        groups = rng.randint(3, 9)
        y, g = [], []
        for gi in range(groups):
            n = rng.randint(3, 25)
            mu, sd = rng.uniform(-5, 5), rng.uniform(0.5, 3)
            for _ in range(n):
                y.append(round(rng.gauss(mu, sd), 6))
                g.append(gi * 3 + 1)
        order = list(range(len(y)))
        rng.shuffle(order)
        yield "random_%d" % k, [y[i] for i in order], [g[i] for i in order]


def fmt(x):
    return repr(float(x))


with open(os.path.join(here, "oneway_reference.tsv"), "w") as f:
    f.write("# name\tN\tmss\trss\tdf_m\tdf_r\tF\tpF\tchi2bart\tpbart\tthen y, g of each observation\n")
    for name, y, g in oneway_blocks():
        ya = np.array(y)
        levels = sorted(set(g))
        samples = [ya[[gi == l for gi in g]] for l in levels]
        F, pF = stats.f_oneway(*samples)
        chi2, pb = stats.bartlett(*samples)
        sst = float(((ya - ya.mean()) ** 2).sum())
        rss = float(sum(((s - s.mean()) ** 2).sum() for s in samples))
        row = [name, str(len(y)), fmt(sst - rss), fmt(rss), str(len(levels) - 1), str(len(y) - len(levels)),
               fmt(F), fmt(pF), fmt(chi2), fmt(pb)]
        for a, b in zip(y, g):
            row += [fmt(a), str(b)]
        f.write("\t".join(row) + "\n")


def corr_blocks():
    for k in range(4):
        n = rng.randint(8, 40)
        x = [round(rng.gauss(0, 2), 6) for _ in range(n)]
        y = [round(0.5 * a + rng.gauss(1, 1), 6) for a in x]
        z = [round(rng.uniform(-3, 3) - 0.3 * b, 6) for b in y]
        yield "random_%d" % k, x, y, z


with open(os.path.join(here, "correlate_reference.tsv"), "w") as f:
    f.write("# name\tN\tcorr (9, row-major)\tcov (9, row-major)\tthen x, y, z of each observation\n")
    for name, x, y, z in corr_blocks():
        m = np.array([x, y, z])
        row = [name, str(len(x))] + [fmt(v) for v in np.corrcoef(m).ravel()] + [fmt(v) for v in np.cov(m).ravel()]
        for a, b, c in zip(x, y, z):
            row += [fmt(a), fmt(b), fmt(c)]
        f.write("\t".join(row) + "\n")
