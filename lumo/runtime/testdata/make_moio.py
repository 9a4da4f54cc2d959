#!/usr/bin/env python3
# Writes the object-file samples the tests compare with, built field by field with struct:
#   moio_x1.bin  a 1 x 1 real named x holding 1, as this machine (least significant byte first)
#                writes it
#   moio_be.bin  most significant byte first: an unnamed 1 x 3 pointer row whose elements are
#                a new 2 x 1 real (1.5, -2), a key back to that real, and a new 1 x 1 string "ab"
# Run from this folder: python3 make_moio.py
import struct


def tag(t):
    return t.encode() + b"\0"


def obj(order, name, key, letter, rows, cols, elements):
    name = name.encode().ljust(33, b"\0")
    return (tag("OBJ") + b"\x01" + name + struct.pack(order + "i", key) + tag("MAT") + letter.encode()
            + struct.pack(order + "ii", rows, cols) + elements + tag("TAM") + tag("JBO"))


def stored(order, record):
    return tag("MOTOP") + b"\0" + (b"\x01" if order == ">" else b"\x02") + record + tag("POTOM")


x1 = stored("<", obj("<", "x", 1, "R", 1, 1, struct.pack("<d", 1.0)))
assert len(x1) == 85
with open("moio_x1.bin", "wb") as f:
    f.write(x1)

real = obj(">", "", 2, "R", 2, 1, struct.pack(">dd", 1.5, -2.0))
string = obj(">", "", 3, "S", 1, 1, struct.pack(">i", 2) + b"ab")
row = obj(">", "", 1, "P", 1, 3, tag("NEW") + real + tag("KEY") + struct.pack(">i", 2) + tag("NEW") + string)
with open("moio_be.bin", "wb") as f:
    f.write(stored(">", row))
