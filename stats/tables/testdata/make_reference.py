#!/usr/bin/python3
"""Writes the reference files of the summary and percentile tests (run from any folder):
  accumerr_reference.tsv  adversarial columns and their correctly rounded sums (math.fsum)
  pctile_reference.tsv    percentiles of columns by numpy's averaged_inverted_cdf (the
                          default definition) and weibull (the alternative) methods
Values are written as hexadecimal floats, so nothing is lost in the text."""
import math
import os
import random

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261217)


def columns():
    yield "cancel", [1.0, 1e100, 1.0, -1e100]
    yield "tiny_after_huge", [1e16, 1.0, 1.0, 1.0, 1.0, -1e16]
    yield "alternating", [(-1) ** k * (1e15 + k) for k in range(1000)] + [0.5]
    yield "thirds", [0.1] * 10 + [-1.0]
    yield "wide_exponents", [rng.choice([-1, 1]) * 10.0 ** rng.randint(-20, 20) for _ in range(2000)]
    yield "large_mean", [1e9 + rng.random() for _ in range(5000)]
    big = [rng.uniform(-1, 1) * 2.0 ** rng.randint(0, 60) for _ in range(1000)]
    yield "cancelling_pairs", big + [-v for v in reversed(big)] + [3.25]
    yield "subnormal", [5e-324, 1e-310, -5e-324, 2.2250738585072014e-308, 1e-300]


with open(os.path.join(here, "accumerr_reference.tsv"), "w") as f:
    f.write("# name\tfsum\tvalues...\n")
    for name, xs in columns():
        f.write("\t".join([name, math.fsum(xs).hex()] + [float(v).hex() for v in xs]) + "\n")

pcts = [1, 5, 10, 12.5, 25, 33.3, 50, 66.7, 75, 90, 95, 99]
with open(os.path.join(here, "pctile_reference.tsv"), "w") as f:
    f.write("# name\tmethod\tpercentile\tvalue\tcolumn...\n")
    cols = {
        "one": [7.0],
        "four": [1.0, 2.0, 3.0, 4.0],
        "ties": [1.0, 1.0, 2.0, 2.0, 2.0, 3.0, 5.0, 5.0],
        "n100": sorted(rng.gauss(0, 1) for _ in range(100)),
        "n37": sorted(rng.uniform(-5, 5) for _ in range(37)),
    }
    for name, xs in cols.items():
        a = np.array(xs)
        for method in ("averaged_inverted_cdf", "weibull"):
            for p in pcts:
                v = float(np.percentile(a, p, method=method))
                f.write("\t".join([name, method, repr(p), v.hex()] + [x.hex() for x in xs]) + "\n")
