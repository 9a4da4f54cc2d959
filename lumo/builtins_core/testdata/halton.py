#!/usr/bin/env python3
"""Makes halton.golden: van der Corput points of the first 20 prime bases from exact rationals.

The point of index i in base p is the radical inverse sum_k a_k p^-(k+1) over the base-p digits
a_k of i, summed as a Fraction and rounded once to the nearest double (float() of a Fraction
rounds correctly), so every value here is the exact point to the last bit.

- "hash <p> <first> <last> <fnv>": FNV-1a (64 bits) over the little-endian bytes of the
  doubles of the points first..last. ghalton(100000, p, 0) is indices 1..100000; the Halton
  draws of _ghk with start 700 and 2,000 draws are indices 701..2700.
- "row <p> <i> <value>": sampled points (hex floats): the powers of p and the points just before
  them (where the carry runs through every digit), and every 9973rd index.

Run: /usr/bin/python3 halton.py > halton.golden"""
from fractions import Fraction
import struct

PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71]
FNV_OFFSET, FNV_PRIME, MASK = 0xCBF29CE484222325, 0x100000001B3, (1 << 64) - 1


def point(i, p):
    r, w = Fraction(0), Fraction(1, p)
    while i:
        r += (i % p) * w
        i //= p
        w /= p
    return float(r)


def fnv(values):
    h = FNV_OFFSET
    for v in values:
        for byte in struct.pack("<d", v):
            h = ((h ^ byte) * FNV_PRIME) & MASK
    return h


out = []
for p in PRIMES:
    pts = [point(i, p) for i in range(1, 100001)]
    out.append(f"hash\t{p}\t1\t100000\t{fnv(pts):016x}")
    out.append(f"hash\t{p}\t701\t2700\t{fnv(pts[700:2700]):016x}")
    picks = set(range(9973, 100001, 9973))
    q = p
    while q <= 100000:
        picks.update((q - 1, q))
        q *= p
    for i in sorted(picks):
        out.append(f"row\t{p}\t{i}\t{float.hex(pts[i - 1])}")
print("\n".join(out))
