#!/usr/bin/python3
# Writes quart_oracle.tsv: random samples with their lower quartile, median and upper quartile
# from numpy's averaged inverted empirical distribution. Run from this folder:
#   /usr/bin/python3 quart_oracle.py > quart_oracle.tsv
import numpy as np

rng = np.random.default_rng(20261218)
print("# values (comma list)\tq25\tq50\tq75")
for k in range(1000):
    n = int(rng.integers(2, 41))
    kind = k % 3
    if kind == 0:
        x = np.round(rng.normal(0, 10, n), 3)   # continuous
    elif kind == 1:
        x = rng.integers(0, 6, n).astype(float)   # many ties
    else:
        x = np.round(rng.exponential(3, n), 2)    # skewed, some ties
    q = np.percentile(x, [25, 50, 75], method="averaged_inverted_cdf")
    vals = ",".join(repr(float(v)) for v in x)
    print(vals + "\t" + "\t".join(repr(float(v)) for v in q))
