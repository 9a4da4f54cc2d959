#!/usr/bin/env python3
# Writes products.txt: operand pairs of the matrix product * with missing values and zeros, the
# product replayed in plain Python in the product rule's order (a row or column holding a
# missing value gives missing; otherwise each element sums A[i][k]*B[k][j] + running sum from
# 0.0 in ascending k, terms with a zero A element skipped; an infinity or NaN becomes missing),
# and numpy's A @ B over the elements that are not missing.
# Run from this folder with /usr/bin/python3: python3 make_products.py > products.txt
# Format, one case after another:
#   case <name> <rows> <inner> <cols> <complexA> <complexB>
#   A <hex doubles: real plane, then the imaginary plane when complex>
#   B <likewise>
#   replay <hex doubles of the product, real plane then imaginary plane when complex>
#   numpy <decimal doubles, "." where the replay is missing>
import math
import struct

import numpy as np

MISS = 2.0 ** 1023
DOTA = struct.unpack("<d", struct.pack("<Q", 0x7FE0000000000000 + (1 << 40)))[0]


def missing(v):
    return v >= MISS


def guard(v):
    return v if math.isfinite(v) else MISS


def replay(a, b, r, k, n, ai=None, bi=None):
    cx = ai is not None or bi is not None
    ai = ai or [0.0] * (r * k)
    bi = bi or [0.0] * (k * n)
    rowmiss = [any(missing(a[i * k + c]) for c in range(k)) for i in range(r)]
    colmiss = [any(missing(b[c * n + j]) for c in range(k)) for j in range(n)]
    re = [0.0] * (r * n)
    im = [0.0] * (r * n)
    for i in range(r):
        for j in range(n):
            e = i * n + j
            if rowmiss[i] or colmiss[j]:
                re[e] = im[e] = MISS
                continue
            sr = si = 0.0
            for c in range(k):
                xr, xi = a[i * k + c], ai[i * k + c]
                if xr == 0.0 and xi == 0.0:
                    continue
                yr, yi = b[c * n + j], bi[c * n + j]
                if cx:
                    sr = (xr * yr - xi * yi) + sr
                    si = (xi * yr + xr * yi) + si
                else:
                    sr = xr * yr + sr
            if cx and not (math.isfinite(sr) and math.isfinite(si)):
                sr = si = MISS
            re[e], im[e] = guard(sr), guard(si)
    return re, (im if cx else None)


rng = np.random.default_rng(20261217)


def values(count, zeros=0.1, spread=3.0):
    # magnitudes over many orders and both signs, so that the order of summation shows
    v = np.exp(rng.normal(0, spread, count)) * rng.choice([-1.0, 1.0], count)
    v[rng.random(count) < zeros] = 0.0
    return [float(x) for x in v]


def hexes(v):
    return " ".join(x.hex() for x in v)


def case(name, r, k, n, cxa=False, cxb=False, zeros=0.1, amiss=(), bmiss=()):
    a = values(r * k, zeros)
    b = values(k * n, zeros)
    ai = values(r * k, zeros) if cxa else None
    bi = values(k * n, zeros) if cxb else None
    for i, c, v in amiss:
        a[i * k + c] = v
    for c, j, v in bmiss:
        b[c * n + j] = v
    re, im = replay(a, b, r, k, n, ai, bi)
    npa = np.array(a).reshape(r, k) + (1j * np.array(ai).reshape(r, k) if cxa else 0)
    npb = np.array(b).reshape(k, n) + (1j * np.array(bi).reshape(k, n) if cxb else 0)
    with np.errstate(all="ignore"):
        p = npa @ npb
    nums = []
    for part in ([p.real, p.imag] if (cxa or cxb) else [p.real]):
        flat = part.reshape(-1)
        nums += ["." if missing(re[e]) else repr(float(flat[e])) for e in range(r * n)]
    print(f"case {name} {r} {k} {n} {int(cxa)} {int(cxb)}")
    print("A " + hexes(a + (ai or [])))
    print("B " + hexes(b + (bi or [])))
    print("replay " + hexes(re + (im or [])))
    print("numpy " + " ".join(nums))


case("small", 3, 4, 2, amiss=[(1, 2, MISS)], bmiss=[(3, 1, DOTA)])
case("inner", 1, 6, 1)
case("inner_missing", 1, 5, 1, amiss=[(0, 3, MISS)])
case("sparse", 20, 40, 30, zeros=0.7)
case("blocked", 9, 300, 17, amiss=[(5, 7, MISS), (8, 299, DOTA)], bmiss=[(0, 16, MISS)])
case("blocked_edges", 5, 513, 9, zeros=0.3, bmiss=[(512, 8, MISS)])
case("wide", 6, 260, 12)
case("many_columns", 4, 8, 520, bmiss=[(3, 515, MISS)])
case("complex", 4, 5, 3, cxa=True, cxb=True, amiss=[(2, 0, MISS)])
case("mixed", 3, 4, 2, cxb=True, bmiss=[(1, 1, MISS)])
case("complex_left", 4, 3, 5, cxa=True, zeros=0.4)
