#!/usr/bin/env python3
"""Makes order.golden: order() of distinct keys against numpy.lexsort; order() of tied keys
against a transcription of the row shuffle (sort seed * 68969 mod 2^31) and the quicksort, so
that the order of tied rows is checked bit for bit; minindex() against numpy.unique with a
stable argsort; the two panel helpers against numpy.
Run: /usr/bin/python3 order.py > order.golden"""
import math
import random

import numpy as np

rng = random.Random(1217)
out = []


def fmt(vals):
    return " ".join(repr(float(v)) for v in vals)


class Gen:
    def __init__(self, seed):
        self.seed = seed

    def setrange(self, lo, hi):
        self.lo, self.diff = lo, float(hi - lo)

    def draw(self):
        self.seed = (self.seed * 68969) & 0x7FFFFFFF
        r = math.floor(self.seed / 2147483646.0 * self.diff + 0.5)
        return int(min(r, self.diff)) + self.lo


def order(x, keys, gen):
    n = len(x)
    a = list(range(n))

    def cmp(r1, r2):
        for k in keys:
            c = abs(k) - 1
            u, v = x[r1][c], x[r2][c]
            d = -1 if u < v else (1 if u > v else 0)
            if d:
                return d if k > 0 else -d
        return 0

    if keys and n:
        gen.setrange(0, n - 1)
        for _ in range(n):
            i, j = gen.draw(), gen.draw()
            a[i], a[j] = a[j], a[i]

        def sortwrk(lo, hi):
            while lo < hi:
                piv = a[hi]
                i, j = lo - 1, hi
                while True:
                    i += 1
                    while cmp(a[i], piv) < 0:
                        i += 1
                    j -= 1
                    while j > i and cmp(a[j], piv) > 0:
                        j -= 1
                    if j <= i:
                        break
                    a[i], a[j] = a[j], a[i]
                a[i], a[hi] = a[hi], a[i]
                if i - lo >= hi - i:
                    sortwrk(i + 1, hi)
                    hi = i - 1
                else:
                    sortwrk(lo, i - 1)
                    lo = i + 1

        sortwrk(0, n - 1)
    return [r + 1 for r in a]


# Tied keys: two sorts in a row from seed 1001 (the second continues the generator).
gen = Gen(1001)
for case in range(3):
    n = rng.randint(5, 40)
    x = [[rng.randint(1, 3), rng.randint(1, 4)] for _ in range(n)]
    keys = rng.choice([[1], [2, -1], [-2]])
    p = order(x, keys, gen)
    out.append(f"ties\t{case}\t{n}\t{' '.join(map(str, keys))}\t{fmt(v for row in x for v in row)}\t{' '.join(map(str, p))}")

# Distinct keys: numpy.lexsort (the last key is the primary one).
for case in range(3):
    n = rng.randint(5, 60)
    x = np.array([[rng.randint(1, 5), rng.random()] for _ in range(n)])
    p = np.lexsort((-x[:, 1], x[:, 0])) + 1
    out.append(f"distinct\t{case}\t{n}\t1 -2\t{fmt(x.ravel())}\t{' '.join(map(str, p))}")

# minindex: k smallest (k > 0) or largest (k < 0) distinct values with every tied position.
for case in range(4):
    n = rng.randint(1, 30)
    v = np.array([float(rng.randint(1, 6)) for _ in range(n)])
    k = rng.choice([1, 2, 3, -1, -2, 10])
    vals = np.unique(v) if k > 0 else np.unique(v)[::-1]
    vals = vals[: abs(k)]
    idx, w = [], []
    for val in vals:
        where = [int(q) + 1 for q in np.argsort(v, kind="stable") if v[q] == val]
        w.append((len(idx) + 1, len(where)))
        idx.extend(sorted(where))
    out.append(f"minindex\t{case}\t{k}\t{fmt(v)}\t{' '.join(map(str, idx))}\t{' '.join(f'{a} {b}' for a, b in w)}")

# _DMD_GETvarsb_u with two cut points, one outcome equal to a cut point.
N, p = 6, 2
X = np.array([[rng.uniform(-1, 1) for _ in range(p)] for _ in range(N)])
y = np.array([0.5, 1.0, 1.5, 2.0, 2.5, 0.0])
cut = np.array([1.0, 2.0])
R = np.zeros((N, 3 * p))
for i in range(N):
    blk = 0 if y[i] <= cut[0] else (1 if y[i] <= cut[1] else 2)
    R[i, blk * p:(blk + 1) * p] = X[i]
out.append(f"getvarsb\t0\t{N} {p}\t{fmt(X.ravel())}\t{fmt(y)}\t{fmt(cut)}\t{fmt(R.ravel())}")

# _DMD_PDmean_u: three panels, some w = 0, one panel without a selected row.
N, p = 8, 2
X = np.array([[rng.uniform(-5, 5) for _ in range(p)] for _ in range(N)])
w = np.array([1, 1, 0, 1, 1, 0, 0, 1.0])
P = np.array([[1, 3], [4, 5], [6, 7]])
Y = X.copy()
for a, b in P:
    rows = [t for t in range(a - 1, b) if w[t] != 0]
    if rows:
        Y[rows] -= Y[rows].mean(axis=0)
out.append(f"pdmean\t0\t{N} {p}\t{fmt(X.ravel())}\t{fmt(w)}\t{fmt(P.ravel())}\t{fmt(Y.ravel())}")
print("\n".join(out))
