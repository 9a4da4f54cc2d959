#!/usr/bin/python3
"""Writes the damaged dataset files of damaged_dta.do into damaged/: each holds 3 observations
and one field no command would set. Run it again after changing it; the files are committed.

  fmt_R_W.dta   release R, variables g f e s d with the formats %W.0g %W.2f %W.2e %Ws and a
                date format of W/100 pairs of pieces; W from 100 to 2000
  name_*.dta    a name that is no name, one name twice, a reserved word (taken), a bad
                value-label name, a repeated sort key, a characteristic of a bad name, value
                labels out of order
  lab_*.dta     labels that fill their fields with no terminator (all bytes used)
  marker_*.dta  the estimation-sample marker (e) as the program never writes it: not a byte,
                twice
  name_tab.dta, name_trail.dta  a name with a tab in it, one ending in a blank
  sorted_*.dta  a sort list the data do not keep (taken, the claim cut): by g over g = 1 2 1,
                by g h over g sorted and h not within it
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "damaged")

# field widths by release: name, format, variable label, expansion head, value-label name
LAYOUT = {
    114: (33, 49, 81, 5, 36), 113: (33, 12, 81, 5, 36), 110: (33, 12, 81, 5, 36),
    108: (9, 12, 81, 3, 12), 105: (9, 12, 32, 3, None), 104: (9, 7, 32, 0, None),
    102: (9, 7, 32, 0, None),
}


def field(text, n):
    b = text.encode("utf-8") if isinstance(text, str) else text
    return b[:n] + b"\0" * (n - len(b[:n]))


def typecode(kind, rel):
    new = rel in (111, 113, 114)
    if kind == "d":
        return 255 if new else ord("d")
    if kind == "b":
        return 251 if new else ord("b")
    n = int(kind[3:])
    return n if new else 127 + n


def dta(rel, vars_, datalbl="", srt=(), chars=(), vlabs=b""):
    """vars_: (name, type 'd' or 'strN', format, value-label name, label, values)."""
    nl, fl, vl, eh, vln = LAYOUT[rel]
    nobs = len(vars_[0][5])
    out = bytearray()
    if rel >= 107:
        out += struct.pack("<BBBBhi", rel, 2, 1, 0, len(vars_), nobs)
        out += field(datalbl, 81) + field(" 1 Jan 2026 00:00", 18)
    elif rel >= 105:
        out += struct.pack("<BBBBhi", rel, 2, 1, 0, len(vars_), nobs)
        out += field(datalbl, 32) + field(" 1 Jan 2026 00:00", 18)
    elif rel >= 103:
        out += struct.pack("<BBBBhi", rel, 2, 1, 0, len(vars_), nobs) + field(datalbl, 32)
    else:
        out += struct.pack("<BBhhh", rel, 0, 1, len(vars_), nobs) + field(datalbl, 32)
    out += bytes(typecode(v[1], rel) for v in vars_)
    for v in vars_:
        out += field(v[0], nl)
    out += b"".join(struct.pack("<h", s) for s in srt) + b"\0\0" * (len(vars_) + 1 - len(srt))
    for v in vars_:
        out += field(v[2], fl)
    for v in vars_:
        out += field(v[3], nl)
    for v in vars_:
        out += field(v[4], vl)
    if eh:
        for owner, name, text in chars:
            body = field(owner, nl) + field(name, nl) + text.encode() + b"\0"
            out += bytes([1]) + (struct.pack("<i", len(body)) if eh == 5 else struct.pack("<h", len(body))) + body
        out += b"\0" * eh
    for j in range(nobs):
        for v in vars_:
            x = v[5][j]
            if v[1] == "d":
                out += struct.pack("<d", x)
            elif v[1] == "b":
                out += struct.pack("<b", x)
            else:
                out += field(x, int(v[1][3:]))
    return bytes(out + vlabs)


def vlab(rel, name, pairs):
    texts = b"".join(t.encode() + b"\0" for _, t in pairs)
    offs, o = [], 0
    for _, t in pairs:
        offs.append(o)
        o += len(t.encode()) + 1
    table = struct.pack("<ii", len(pairs), len(texts)) + b"".join(struct.pack("<i", x) for x in offs)
    table += b"".join(struct.pack("<i", v) for v, _ in pairs) + texts
    return struct.pack("<i", len(table)) + field(name, LAYOUT[rel][4]) + table


def num(name, fmt, lab="", label="", values=(1.0, 2.0, 3.0)):
    return (name, "d", fmt, lab, label, list(values))


def byte(name, values):
    """A byte variable (code 251) of release 114."""
    return (name, "b", "%8.0g", "", "", list(values))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    for rel in LAYOUT:
        for w in (100, 245, 553, 600, 2000):
            vars_ = [num("g", "%%%d.0g" % w), num("f", "%%%d.2f" % w), num("e", "%%%d.2e" % w),
                     ("s", "str2", "%%%ds" % w, "", "", ["ab", "cd", "ef"]),
                     num("d", "%td" + "DAYNAME_Month_" * (w // 100))]
            write("fmt_%d_%d.dta" % (rel, w), dta(rel, vars_))
    write("name_digit.dta", dta(114, [num("1x", "%9.0g")]))
    write("name_blank.dta", dta(114, [num("a b", "%9.0g")]))
    write("name_twice.dta", dta(114, [num("x", "%9.0g"), num("x", "%9.0g")]))
    write("name_reserved.dta", dta(114, [num("_n", "%9.0g")]))
    write("name_empty.dta", dta(114, [num("", "%9.0g")]))
    write("name_vallab.dta", dta(114, [num("x", "%9.0g", lab="1lab")]))
    write("name_sort.dta", dta(114, [num("x", "%9.0g"), num("y", "%9.0g")], srt=(1, 1)))
    write("name_char.dta", dta(114, [num("x", "%9.0g")], chars=[("x", "a b", "text")]))
    write("name_vltable.dta", dta(114, [num("x", "%9.0g")], vlabs=vlab(114, "1lab", [(1, "one")])))
    write("vl_order.dta", dta(114, [num("x", "%9.0g", lab="lab")], vlabs=vlab(114, "lab", [(2, "two"), (1, "one")])))
    # names at full width, labels filling their fields with no terminator
    write("lab_full.dta", dta(114, [num("n" * 33, "%9.0g", label="é" * 41)], datalbl="é" * 41))
    write("lab_full_108.dta", dta(108, [num("n" * 9, "%9.0g", label="x" * 81)], datalbl="y" * 81))
    write("lab_full_105.dta", dta(105, [num("n" * 9, "%9.0g", label="x" * 32)], datalbl="y" * 32))
    write("name_tab.dta", dta(114, [num("a\tb", "%9.0g")]))
    write("name_trail.dta", dta(114, [num("x ", "%9.0g")]))
    write("marker_double.dta", dta(114, [num("x", "%9.0g"), num("(e)", "%9.0g")]))
    write("marker_twice.dta", dta(114, [num("x", "%9.0g"), byte("(e)", [1, 0, 1]), byte("(e)", [1, 1, 1])]))
    write("sorted_not.dta", dta(114, [num("g", "%9.0g", values=(1, 2, 1)), num("v", "%9.0g")], srt=(1,)))
    write("sorted_part.dta", dta(114, [num("g", "%9.0g", values=(1, 1, 2)), num("h", "%9.0g", values=(2, 1, 3))],
                                 srt=(1, 2)))


if __name__ == "__main__":
    main()
