#!/usr/bin/env python3
"""Writes the version-1 graph files the tests replay, in both byte orders, with struct:
records 0 (extents), 112 (pen), 48 (line), 64 (left-aligned text cut at its zero byte), 15."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def v1(order):
    e = ">" if order == 1 else "<"
    b = bytes([0x81, 0x84, 1, order])
    b += bytes([0]) + struct.pack(e + "hh", 1000, 2000)
    b += bytes([112, 2])
    b += bytes([48]) + struct.pack(e + "hhhhB", 100, 200, 500, 1500, 0)
    b += bytes([64]) + struct.pack(e + "hhBBB", 300, 400, 0, 255, 5) + b"hi\0xx"
    b += bytes([15])
    return b


for order, name in ((1, "v1_be.gph"), (2, "v1_le.gph")):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(v1(order))
