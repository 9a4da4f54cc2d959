#!/usr/bin/env python3
"""Makes reduce.golden: random matrices with missing values, and what the reductions, running
sums and traces must give for them. Plain sums are left-to-right double loops (bit-exact), the
compensated forms come with the exact rational sum, the traces from numpy products.
Run: /usr/bin/python3 reduce.py > reduce.golden"""
import random
from fractions import Fraction

import numpy as np

MISS = float.fromhex("0x1p1023")
rng = random.Random(20261217)


def hexs(vals):
    return " ".join("." if v == MISS else float.hex(float(v)) for v in vals)


def draw():
    kind = rng.random()
    if kind < 0.15:
        return MISS
    scale = 10.0 ** rng.choice([-8, 0, 0, 3, 16])
    return rng.uniform(-1, 1) * scale


def plain(vals):
    s = 0.0
    for v in vals:
        if v != MISS:
            s += v
    return s


def exact(vals):
    return sum((Fraction(v) for v in vals if v != MISS), Fraction(0))


def extremes(vals):
    keep = [v for v in vals if v != MISS]
    return (min(keep), max(keep)) if keep else (MISS, MISS)


def maxabs(vals):
    keep = [abs(v) for v in vals if v != MISS]
    return max(keep) if keep else MISS


out = []
for case in range(6):
    r, c = rng.randint(1, 7), rng.randint(1, 6)
    x = [[draw() for _ in range(c)] for _ in range(r)]
    flat = [v for row in x for v in row]
    cols = [[x[i][j] for i in range(r)] for j in range(c)]
    out.append(f"X\t{case}\t{r} {c}\t{hexs(flat)}")
    out.append(f"sum\t{case}\t\t{hexs([plain(flat)])}")
    out.append(f"colsum\t{case}\t\t{hexs([plain(col) for col in cols])}")
    out.append(f"rowsum\t{case}\t\t{hexs([plain(row) for row in x])}")
    out.append(f"quadsum\t{case}\t\t{float(exact(flat)).hex()}")
    out.append(f"quadcolsum\t{case}\t\t{' '.join(float(exact(col)).hex() for col in cols)}")
    out.append(f"quadrowsum\t{case}\t\t{' '.join(float(exact(row)).hex() for row in x)}")
    mm = extremes(flat)
    out.append(f"minmax\t{case}\t\t{hexs(mm)}")
    cmm = [extremes(col) for col in cols]
    out.append(f"colminmax\t{case}\t\t{hexs([a for a, _ in cmm] + [b for _, b in cmm])}")
    rmm = [extremes(row) for row in x]
    out.append(f"rowminmax\t{case}\t\t{hexs([v for pair in rmm for v in pair])}")
    out.append(f"colmaxabs\t{case}\t\t{hexs([maxabs(col) for col in cols])}")
    out.append(f"rowmaxabs\t{case}\t\t{hexs([maxabs(row) for row in x])}")
    run, s = [], 0.0
    for v in flat:
        if v != MISS:
            s += v
        run.append(s)
    out.append(f"runningsum\t{case}\t\t{hexs(run)}")

# Traces: symmetric A and B (B with a zero diagonal for trace_AVBV), v of n elements.
for case in range(4):
    n = rng.randint(1, 8)
    a = np.array([[rng.uniform(-2, 2) for _ in range(n)] for _ in range(n)])
    b = np.array([[rng.uniform(-2, 2) for _ in range(n)] for _ in range(n)])
    a = a + a.T
    b = b + b.T
    v = np.array([rng.uniform(0.1, 3) for _ in range(n)])
    abbav = np.trace(a @ b @ b @ a @ np.diag(v))
    a0, b0 = a.copy(), b.copy()
    np.fill_diagonal(a0, 0)
    np.fill_diagonal(b0, 0)
    avbv = np.trace(a0 @ np.diag(v) @ b0 @ np.diag(v))
    out.append(f"T\t{case}\t{n}\t{hexs(a.ravel())}\t{hexs(b.ravel())}\t{hexs(a0.ravel())}\t{hexs(b0.ravel())}\t{hexs(v)}")
    out.append(f"traces\t{case}\t\t{float.hex(float(abbav))} {float.hex(float(avbv))}")
print("\n".join(out))
