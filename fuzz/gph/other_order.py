#!/usr/bin/env python3
"""Writes a display list with the other byte order: other_order.py <in.gph> <out.gph>.
Every multi-byte operand is reversed and the header declares order 1; bytes and texts stay."""
import sys

FIXED = {0: "hhddbbb", 48: "hhhh", 49: "hh", 50: "hh", 51: "hhhh", 52: "hh", 53: "l", 56: "t",
         57: "hh", 58: "hh", 61: "hhh", 146: "hhhllll", 147: "hhh", 149: "hhh", 150: "hht",
         151: "hhhdd", 152: "hhhht", 153: "hhhhp", 154: "hhhhd"}
SUB = {2: "h", 12: "h", 4: "bbb", 6: "bbb", 10: "bbb", 7: "d", 11: "d", 27: "dd", 28: "dd", 31: "t"}
for s in (16, 17, 18, 19, 23, 24, 25, 26):
    SUB[s] = "d"
for s in (1, 3, 8, 13, 14, 21, 22, 29, 30, 32, 33):
    SUB[s] = "b"
WIDTH = {"b": 1, "h": 2, "l": 4, "d": 8, "p": 8}


def convert(b):
    out = bytearray(b)
    p = 0

    def run(layout):
        nonlocal p
        for c in layout:
            if c == "t":
                n = int.from_bytes(b[p:p + 2], "little", signed=True)
                out[p:p + 2] = b[p:p + 2][::-1]
                p += 2 + n
                continue
            w = WIDTH[c]
            if w > 1:
                out[p:p + w] = b[p:p + w][::-1]
            p += w

    while p < len(b):
        op = b[p]
        p += 1
        if op == 129:
            out[p + 2] = 1
            p += 3
        elif op == 148:
            sub = b[p]
            p += 1
            if sub == 20:
                n = int.from_bytes(b[p:p + 2], "little", signed=True)
                run("h" + "l" * (n + 1))
            else:
                run(SUB.get(sub, ""))
        else:
            run(FIXED.get(op, ""))
    return bytes(out)


if __name__ == "__main__":
    data = open(sys.argv[1], "rb").read()
    open(sys.argv[2], "wb").write(convert(data))
