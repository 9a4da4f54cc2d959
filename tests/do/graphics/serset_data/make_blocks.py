#!/usr/bin/env python3
"""Writes the serset blocks the serset test reads: y and x as floats, 4 records
(1,10) (.,.) (4,40) (5,50), in big-endian order with the signature (version 2), and
little-endian without any signature (version 1, 12-byte formats)."""
import struct

FMISS = struct.unpack(">f", bytes.fromhex("7f000000"))[0]   # float missing
MISS = 2.0 ** 1023
recs = [(1.0, 10.0), (FMISS, FMISS), (4.0, 40.0), (5.0, 50.0)]


def block(order, version, signature):
    out = b""
    if signature:
        out += b"sersetreadwrite\0" + bytes([version])
    out += bytes([1 if order == ">" else 2])
    out += struct.pack(order + "ii", 2, len(recs))
    out += bytes([254, 254])
    for name in ("y", "x"):
        out += name.encode().ljust(54, b"\0")
    flen = 49 if version == 2 else 12
    for _ in range(2):
        out += b"%9.0g".ljust(flen, b"\0")
    out += struct.pack(order + "dd", 1.0, 10.0)
    out += struct.pack(order + "dd", 5.0, 50.0)
    for y, x in recs:
        out += struct.pack(order + "ff", y, x)
    return out


with open("big_v2.ser", "wb") as f:
    f.write(block(">", 2, True))
with open("little_v1_nosig.ser", "wb") as f:
    f.write(block("<", 1, False))
