#!/usr/bin/python3
"""Writes the expected bytes of tests/do/files/binformat.do with Python's struct.
Run from this folder: /usr/bin/python3 make_golden.py (writes binformat_hilo.bin and
binformat_lohi.bin)."""
import struct

BYTE_MISSING = 101      # the byte storage type's system missing code
INT_MISSING = 32741
LONG_MISSING = 2147483621


def body(order):
    o = ">" if order == "hilo" else "<"
    parts = [
        struct.pack("B", 255),               # %1bu of 300
        struct.pack("b", -127),              # %1bs of -200
        struct.pack(o + "H", 0),             # %2bu of -5
        struct.pack("b", BYTE_MISSING),      # %1b of .
        struct.pack(o + "h", INT_MISSING),   # %2b of .
        struct.pack(o + "i", LONG_MISSING),  # %4b of .
        struct.pack(o + "h", -300),          # %2b of -300
        struct.pack(o + "i", 70000),         # %4b of 70000
        struct.pack(o + "I", 4294967295),    # %4bu of 5e9
        struct.pack(o + "i", -2147483647),   # %4bs of -3e9
        struct.pack(o + "H", 65535),         # %2bu of 65535.9
        struct.pack(o + "h", 32767),         # %2bs of .
        struct.pack(o + "f", 1.5),           # %4z of 1.5
        struct.pack(o + "d", 0.1),           # %8z of 0.1
        b"abc",                              # %3s of "abcdef"
        b"ab\0\0\0\0",                       # %6s of "ab"
        struct.pack(o + "h", 258) * 3,       # _dup(3) %2b of 258
    ]
    return b"".join(parts)


for order in ("hilo", "lohi"):
    with open("binformat_%s.bin" % order, "wb") as f:
        f.write(body(order))
