#!/usr/bin/python3
# Writes hist_oracle.tsv: numpy.histogram's bin counts (the last bin closed) over the data's own
# range for samples the test rebuilds from the same generator. Run from this folder:
#   /usr/bin/python3 hist_oracle.py > hist_oracle.tsv
import numpy as np

N = 10000


def uniform(seed):
    # (i * 2654435761 + seed) mod 2^32 over 2^32: exact in doubles, the same in C++.
    i = np.arange(N, dtype=np.uint64)
    return ((i * np.uint64(2654435761) + np.uint64(seed)) % np.uint64(2**32)).astype(float) / 2.0**32


def sample(kind):
    u, v = uniform(12345), uniform(777)
    if kind == "uniform":
        return u * 200 - 50
    if kind == "bell":
        return (u + v + uniform(99)) * 10   # a sum of three: bell-shaped
    if kind == "skew":
        return u * u * u * 1000
    raise ValueError(kind)


print("# kind\tbins\tweighted\tcounts (comma list)")
for kind in ("uniform", "bell", "skew"):
    x = sample(kind)
    for bins in (2, 5, 17, 50):
        for weighted in (0, 1):
            w = (1 + np.arange(N) % 3).astype(float) if weighted else None
            c, _ = np.histogram(x, bins=bins, range=(x.min(), x.max()), weights=w)
            print(f"{kind}\t{bins}\t{weighted}\t" + ",".join(repr(float(v)) for v in c))
