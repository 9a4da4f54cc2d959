#!/usr/bin/python3
"""Writes fft_reference.tsv (run from any folder): series and their discrete Fourier
transforms by numpy (forward: numpy.fft.fft; inverse without the 1/N: N * numpy.fft.ifft).
Row: name, direction (dft or idft), N, then the N input values x_m + i y_m as pairs, then the
N coefficients as pairs; values in hexadecimal floats so nothing is lost in the text."""
import os
import random

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261217)


def series():
    yield "two", "dft", [3.0, 5.0], None
    yield "constant", "dft", [2.5] * 6, None
    yield "odd_real", "dft", [rng.uniform(-2, 2) for _ in range(7)], None
    yield "even_real", "dft", [rng.uniform(-2, 2) for _ in range(8)], None
    yield "odd_complex", "dft", [rng.uniform(-2, 2) for _ in range(9)], [rng.uniform(-2, 2) for _ in range(9)]
    yield "even_complex_inverse", "idft", [rng.uniform(-2, 2) for _ in range(10)], [rng.uniform(-2, 2) for _ in range(10)]
    yield "odd_real_inverse", "idft", [rng.uniform(-2, 2) for _ in range(11)], None


with open(os.path.join(here, "fft_reference.tsv"), "w") as f:
    f.write("# name\tdirection\tN\tinput pairs (x, y; y 0 for a real series, '.' when absent)\tcoefficient pairs\n")
    for name, d, x, y in series():
        z = np.array(x) + 1j * np.array(y if y else [0.0] * len(x))
        c = np.fft.fft(z) if d == "dft" else len(x) * np.fft.ifft(z)
        row = [name, d, str(len(x))]
        for k in range(len(x)):
            row += [float(x[k]).hex(), float(y[k]).hex() if y else "."]
        for v in c:
            row += [float(v.real).hex(), float(v.imag).hex()]
        f.write("\t".join(row) + "\n")
