#!/usr/bin/python3
"""Writes coefrow_reference.tsv, the reference of the coefficient-row tests (run from any
folder): for coefficient b, variance v, degrees of freedom df (-1 the normal distribution)
and confidence level, scipy's statistic, two-sided p-value and confidence limits, plain and
exponentiated. Values are hexadecimal floats, so nothing is lost in the text; "." is
missing."""
import math
import os

from scipy import stats

here = os.path.dirname(os.path.abspath(__file__))

cases = [
    # b, v, df, level
    (1.0, 4.0, -1, 95),
    (2.0, 1.0, -1, 95),
    (1.0, 4.0, -1, 90),
    (-0.75, 0.09, -1, 99.5),
    (1.0, 4.0, 10, 95),
    (2.0, 1.0, 10, 95),
    (0.3, 0.02, 3, 80),
    (-5.5, 2.25, 100, 99),
    (12.0, 1e-6, 25, 95),
    (0.001, 1e-10, -1, 95),
    (-2.0, 0.5, 1, 95),
]


def hx(x):
    return "." if x is None else float(x).hex()


with open(os.path.join(here, "coefrow_reference.tsv"), "w") as f:
    f.write("# b\tv\tdf\tlevel\tstat\tp\tlo\thi\texp_b\texp_se\texp_lo\texp_hi\n")
    for b, v, df, level in cases:
        se = math.sqrt(v)
        z = b / se
        a = (100 - level) / 200
        if df < 0:
            p = 2 * stats.norm.sf(abs(z))
            k = stats.norm.isf(a)
        else:
            p = 2 * stats.t.sf(abs(z), df)
            k = stats.t.isf(a, df)
        lo, hi = b - k * se, b + k * se
        eb = math.exp(b)
        # A statistic beyond 9999 in size is not shown; its p-value is.
        row = [b, v, df, level, z if abs(z) <= 9999 else None, p, lo, hi, eb, eb * se, math.exp(lo), math.exp(hi)]
        f.write("\t".join(hx(x) for x in row) + "\n")
