#!/usr/bin/env python3
"""Makes hash1.golden: an independent one-at-a-time hash over struct-packed bytes.
Lines: kind (r real, c complex, s strings), n ("." none), byteorder, values, expected hash1.
Run: /usr/bin/python3 hash1.py > hash1.golden"""
import struct

M = 0xFFFFFFFF


def oaat(data, h=0):
    for b in data:
        h = (h + b) & M
        h = (h * 1025) & M
        h ^= h >> 6
    return h


def epilog(h, n):
    h = (h * 9) & M
    h ^= h >> 11
    h = (h * 32769) & M
    if n == 0:
        return h
    if h == M:
        return n - 1
    return int(h * (n / 4294967295.0))


def packed(vals, order):
    fmt = "<d" if order == 2 else ">d"
    return b"".join(struct.pack(fmt, v) for v in vals)


cases = [
    ("r", 0, 2, [1.0]), ("r", 0, 1, [1.0]), ("r", 0, 2, [0.0]), ("r", 100, 2, [1.5, -2.25, 1e300]),
    ("r", 7, 1, [3.0, 4.0]), ("c", 0, 2, [(1.0, 2.0), (-3.0, 0.5)]), ("c", 1000, 1, [(0.25, -8.0)]),
    ("s", 0, 2, ["abc"]), ("s", 100, 2, ["abc"]), ("s", 0, 1, ["ab", "c"]), ("s", 5003, 2, ["", "hello", "world"]),
]
for kind, n, order, vals in cases:
    if kind == "r":
        data, text = packed(vals, order), " ".join(repr(v) for v in vals)
    elif kind == "c":
        data = b"".join(packed([a], order) + packed([b], order) for a, b in vals)
        text = " ".join(f"{a!r} {b!r}" for a, b in vals)
    else:
        data, text = "".join(vals).encode(), " ".join(v if v else "-" for v in vals)
    print(f"{kind}\t{n if n else '.'}\t{order}\t{text}\t{epilog(oaat(data), n) + 1}")
