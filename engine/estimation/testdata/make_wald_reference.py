#!/usr/bin/python3
"""Writes wald_reference.tsv, the reference of the Wald-test unit test (run from any folder):
for a coefficient vector b, its variance V and constraint rows R|r, numpy's statistic
(r - Rb)' (R V R')^+ (r - Rb) over the independent rows, the tested degrees of freedom, and
scipy's chi2 or F tail (df_r -1: chi2). Values are hexadecimal floats; lists are separated
by blanks, matrices row by row."""
import os

import numpy as np
from scipy import stats

here = os.path.dirname(os.path.abspath(__file__))

cases = [
    # b, V (row by row), R|r rows, df_r
    ([1, 2], [[4, 0], [0, 1]], [[1, 0, 0]], -1),
    ([1, 2], [[4, 0], [0, 1]], [[1, 0, 0], [1, 0, 0]], -1),
    ([1, 2], [[4, 0], [0, 1]], [[1, 0, 0], [0, 1, 0]], 20),
    ([1, 2], [[4, 1], [1, 1]], [[2, -0.5, 0]], -1),
    ([0.5, -1.25, 3], [[2, 0.3, 0.1], [0.3, 1, -0.2], [0.1, -0.2, 0.5]], [[1, -1, 0, 0], [0, 1, 1, 2]], 57),
    ([0.5, -1.25, 3], [[2, 0.3, 0.1], [0.3, 1, -0.2], [0.1, -0.2, 0.5]],
     [[1, -1, 0, 0], [0, 1, 1, 2], [1, 0, 1, 2]], -1),
    ([10, 20, 30, 40], np.diag([1.0, 2.0, 3.0, 4.0]).tolist(), [[1, 1, 1, 1, 100]], 1000),
]


def hx(x):
    return float(x).hex()


with open(os.path.join(here, "wald_reference.tsv"), "w") as f:
    f.write("# b\tV\tR|r\tdf_r\tstatistic\tdf\tp\n")
    for b, V, Rr, dfr in cases:
        b = np.array(b, float)
        V = np.array(V, float)
        Rr = np.array(Rr, float)
        R, r = Rr[:, :-1], Rr[:, -1]
        # Independent rows in order, as the sweep keeps them.
        keep = []
        for i in range(len(R)):
            if np.linalg.matrix_rank(R[keep + [i]] @ V @ R[keep + [i]].T) == len(keep) + 1:
                keep.append(i)
        Rk, rk = R[keep], r[keep]
        v = rk - Rk @ b
        t = float(v @ np.linalg.solve(Rk @ V @ Rk.T, v))
        m = len(keep)
        if dfr < 0:
            stat, p = t, stats.chi2.sf(t, m)
        else:
            stat = t / m
            p = stats.f.sf(stat, m, dfr)
        f.write("\t".join([
            " ".join(hx(x) for x in b),
            " ".join(hx(x) for x in V.ravel()),
            ";".join(" ".join(hx(x) for x in row) for row in Rr),
            str(dfr), hx(stat), str(m), hx(p)]) + "\n")
