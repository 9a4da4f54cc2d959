#!/usr/bin/python3
"""Writes kernels_reference.tsv (run from any folder): the kernels of _KDE and the tricube
weight of _LOWESS, written directly with numpy, on a grid of arguments that crosses every
support boundary; values in hexadecimal floats."""
import os

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
s5 = np.sqrt(5.0)
kernels = {
    "epanechnikov": lambda u: np.where(abs(u) < s5, 0.75 * (1 - u * u / 5) / s5, 0.0),
    "epan2": lambda u: np.where(abs(u) < 1, 0.75 * (1 - u * u), 0.0),
    "biweight": lambda u: np.where(abs(u) < 1, 15 / 16 * (1 - u * u) ** 2, 0.0),
    "cosine": lambda u: np.where(abs(u) < 0.5, 1 + np.cos(2 * np.pi * u), 0.0),
    "gaussian": lambda u: np.exp(-u * u / 2) / np.sqrt(2 * np.pi),
    "parzen": lambda u: np.where(abs(u) < 0.5, 4 / 3 - 8 * u * u * (1 - abs(u)),
                                 np.where(abs(u) < 1, 8 / 3 * (1 - abs(u)) ** 3, 0.0)),
    "rectangle": lambda u: np.where(abs(np.round(u * 1e8) / 1e8) < 1, 0.5, 0.0),
    "triangle": lambda u: np.where(abs(u) < 1, 1 - abs(u), 0.0),
    "tricube": lambda u: np.where(abs(u) < 1, 70 / 81 * (1 - abs(u) ** 3) ** 3, 0.0),
}
grid = np.concatenate([np.linspace(-3, 3, 121), [-s5, s5, 0.999999996, 0.99999999, -0.5, 0.5, 1.0, -1.0, 0.25, 2.5]])
with open(os.path.join(here, "kernels_reference.tsv"), "w") as f:
    f.write("# kernel\tu\tK(u)\n")
    for name, k in kernels.items():
        for u in grid:
            f.write("%s\t%s\t%s\n" % (name, float(u).hex(), float(k(np.float64(u))).hex()))
