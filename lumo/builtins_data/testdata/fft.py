#!/usr/bin/env python3
"""Makes fft.golden: complex vectors and what _fft() and _invfft() must give for them.

- "want": a line-by-line transcription, in Python doubles, of the radix-2 transform the built-ins
  use (the bit-reversal walk over the interleaved positions 1, 3, ..., 2n - 1, the butterflies
  with the twiddle recurrence wpr = -2 sin^2(theta), wpi = sin(2 theta), and for the inverse the
  threshold 100 eps times the summed moduli (Moler-Morrison pythag) before the division by n).
  The built-ins must match it bit for bit: both round every product and sum alike and call the
  same sin().
- "numpy": n * numpy.fft.ifft(h) for _fft (the positive exponent without scaling) and
  numpy.fft.fft(H) / n for _invfft; checked here and by the test to 1e-13 in mreldif
  (max |a - b| / (|b| + 1)), each vector scaled so that its largest modulus is near 1.

Run: /usr/bin/python3 fft.py > fft.golden
Block format, tab-separated: "case <name> <fn>" (fn _fft or _invfft), then "re", "im" (the
input), "want_re", "want_im", "numpy_re", "numpy_im", each "<tag> <n> <values>", then "end".
Values are hex floats."""
import math
import random

import numpy as np

EPS = 2.0 ** -52
rng = random.Random(20261217)
out = []


def pythag(a, b):
    p = max(abs(a), abs(b))
    q = min(abs(a), abs(b))
    if p == 0:
        return 0.0
    r = (q / p) * (q / p)
    while True:
        t = 4.0 + r
        if t == 4.0:
            break
        s = r / t
        u = 1.0 + 2.0 * s
        p = u * p
        r = (s / u) * (s / u) * r
    return p


def lcl_fft(re, im, sign):
    re, im = list(re), list(im)
    n = len(re)
    j = 1
    for p in range(1, 2 * n, 2):
        if p < j:
            a, b = (j - 1) // 2, (p - 1) // 2
            re[a], re[b] = re[b], re[a]
            im[a], im[b] = im[b], im[a]
        m = n
        while m > 1 and j > m:
            j -= m
            m //= 2
        j += m
    span = 2
    while span < 2 * n:
        theta = math.pi / float(sign * span)
        s = math.sin(theta)
        wpr = -2.0 * s * s
        wpi = math.sin(2.0 * theta)
        wr, wi = 1.0, 0.0
        half = span // 2
        for m in range(half):
            for i in range(m, n, span):
                k = i + half
                tr = wr * re[k] - wi * im[k]
                ti = wr * im[k] + wi * re[k]
                re[k] = re[i] - tr
                im[k] = im[i] - ti
                re[i] = re[i] + tr
                im[i] = im[i] + ti
            wi, wr = wi + (wi * wpr + wr * wpi), wr + (wr * wpr - wi * wpi)
        span *= 2
    if sign < 0:
        total = 0.0
        for k in range(n):
            total += pythag(re[k], im[k])
        e = abs(100.0 * total) * EPS
        for plane in (re, im):
            for k in range(n):
                plane[k] = 0.0 if e >= abs(plane[k]) else plane[k] / float(n)
    return re, im


def mreldif(a, b):
    return max((abs(x - y) / (abs(y) + 1) for x, y in zip(a, b)), default=0.0)


def hexs(vals):
    return " ".join(float.hex(float(v)) for v in vals)


def emit(tag, vals):
    out.append(f"{tag}\t{len(vals)}\t{hexs(vals)}")


def case(name, fn, re, im):
    sign = 1 if fn == "_fft" else -1
    wre, wim = lcl_fft(re, im, sign)
    h = np.array(re) + 1j * np.array(im)
    n = len(re)
    ref = n * np.fft.ifft(h) if sign > 0 else np.fft.fft(h) / n
    got = np.array(wre) + 1j * np.array(wim)
    assert mreldif(got, ref) < 1e-13, (name, mreldif(got, ref))
    out.append(f"case\t{name}\t{fn}")
    emit("re", re)
    emit("im", im)
    emit("want_re", wre)
    emit("want_im", wim)
    emit("numpy_re", ref.real)
    emit("numpy_im", ref.imag)
    out.append("end")


def draw(n, scale):
    return [rng.uniform(-1, 1) * scale for _ in range(n)], [rng.uniform(-1, 1) * scale for _ in range(n)]


# The edge cases of the transform's definition.
case("unit0", "_fft", [1, 0, 0, 0], [0, 0, 0, 0])
case("unit1", "_fft", [0, 1, 0, 0], [0, 0, 0, 0])
case("unit1inv", "_invfft", [1, 0, -1, 0], [0, 1, 0, -1])
case("one", "_fft", [0.75], [-2.5])
case("oneinv", "_invfft", [0.75], [-2.5])
case("two", "_fft", [1.5, -0.25], [0.5, 2.0])
# Random vectors, every power of 2 to 1024, both directions; the largest modulus near 1 (so the
# numpy bound is relative) except a few scaled ones.
for k in range(0, 11):
    n = 2 ** k
    scale = 1.0 / math.sqrt(n)
    re, im = draw(n, scale)
    case(f"fwd{n}", "_fft", re, im)
    re, im = draw(n, 1.0)
    case(f"inv{n}", "_invfft", re, im)
# A real signal: the inverse of its transform has imaginary parts that the threshold zeroes.
re = [rng.uniform(-1, 1) for _ in range(64)]
f_re, f_im = lcl_fft(re, [0.0] * 64, 1)
case("roundtrip64", "_invfft", f_re, f_im)
re = [rng.uniform(-1, 1) / 32 for _ in range(1024)]
f_re, f_im = lcl_fft(re, [0.0] * 1024, 1)
case("roundtrip1024", "_invfft", f_re, f_im)

print("\n".join(out))
