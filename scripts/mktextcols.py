#!/usr/bin/env python3
"""Writes engine/base/textcols_internal.h: the code points that take no column or two columns.

From Python's Unicode database: combining marks (categories Mn and Me), format characters
(Cf, the soft hyphen apart, which shows) and the Hangul medial vowels and final consonants
(U+1160-U+11FF), which join the syllable before them, take none; characters of East Asian
width W or F take two."""
import sys
import unicodedata


def ranges(pred):
    out, start = [], None
    for cp in range(0x110000):
        if pred(cp):
            if start is None:
                start = cp
        elif start is not None:
            out.append((start, cp - 1))
            start = None
    if start is not None:
        out.append((start, 0x10FFFF))
    return out


def zero(cp):
    if cp == 0xAD:
        return False
    if 0x1160 <= cp <= 0x11FF:
        return True
    return unicodedata.category(chr(cp)) in ("Mn", "Me", "Cf")


def wide(cp):
    return unicodedata.east_asian_width(chr(cp)) in ("W", "F") and not zero(cp)


def table(name, rows):
    lines = ["inline constexpr code_range %s[] = {" % name]
    cells = ["{0x%04X, 0x%04X}," % r for r in rows]
    for i in range(0, len(cells), 5):
        lines.append("    " + " ".join(cells[i:i + 5]))
    lines.append("};")
    return "\n".join(lines)


out = sys.stdout if len(sys.argv) < 2 else open(sys.argv[1], "w")
out.write("""// engine/base/textcols_internal.h: the code points that take no column or two (Unicode %s).
// Written by scripts/mktextcols.py; do not edit.
#pragma once
#include <cstdint>

struct code_range {
    uint32_t first, last;
};

%s

%s
""" % (unicodedata.unidata_version, table("zero_width", ranges(zero)), table("double_width", ranges(wide))))
