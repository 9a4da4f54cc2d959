#!/usr/bin/python3
"""Writes ktau_reference.tsv (run from any folder): blocks of observations x, y with their
tie-group sizes t, u, and what _ktau must return for them: the Kendall score S (sum over
pairs of the sign of (x_j - x_i)(y_j - y_i), ties 0) and the six tie sums. Each S is checked
here against scipy's kendalltau: tau-b = S / sqrt((n0 - n1)(n0 - n2)), n0 = n(n-1)/2,
n1 = sum over observations of (t - 1) / 2, n2 likewise for u."""
import math
import os
import random
from collections import Counter

from scipy import stats

here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261217)


def blocks():
    yield "concordant", [float(i) for i in range(1, 9)], [float(2 * i) for i in range(1, 9)]
    yield "discordant", [float(i) for i in range(1, 7)], [float(-i) for i in range(1, 7)]
    yield "single", [3.0], [4.0]
    for k in range(6):
        n = rng.randint(10, 60)
        yield "ties_%d" % k, [float(rng.randint(1, 6)) for _ in range(n)], [float(rng.randint(1, 4)) for _ in range(n)]
    for k in range(3):
        n = rng.randint(20, 80)
        yield "continuous_%d" % k, [rng.gauss(0, 1) for _ in range(n)], [rng.gauss(0, 1) for _ in range(n)]


with open(os.path.join(here, "ktau_reference.tsv"), "w") as f:
    f.write("# name\tscore\txt\tyt\txt2\tyt2\txt3\tyt3\tthen x, y, t, u of each observation\n")
    for name, x, y in blocks():
        n = len(x)
        cx, cy = Counter(x), Counter(y)
        t = [cx[v] for v in x]
        u = [cy[v] for v in y]
        S = 0
        for i in range(n):
            for j in range(i):
                d = (x[j] - x[i]) * (y[j] - y[i])
                S += (d > 0) - (d < 0)
        sums = [sum((2 * a + 5) * (a - 1) for a in t), sum((2 * a + 5) * (a - 1) for a in u),
                sum(a - 1 for a in t), sum(a - 1 for a in u),
                sum((a - 1) * (a - 2) for a in t), sum((a - 1) * (a - 2) for a in u)]
        if n > 1:
            n0 = n * (n - 1) / 2
            tau = S / math.sqrt((n0 - sums[2] / 2) * (n0 - sums[3] / 2))
            assert abs(tau - stats.kendalltau(x, y).statistic) < 1e-12, name
        row = [name, str(S)] + [str(v) for v in sums]
        for k in range(n):
            row += [repr(x[k]), repr(y[k]), str(t[k]), str(u[k])]
        f.write("\t".join(row) + "\n")
