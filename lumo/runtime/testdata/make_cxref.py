#!/usr/bin/env python3
# Writes cxref.tsv: reference values of the complex scalar kernels, computed with mpmath at 40
# digits. Rows: name <tab> argument parts... <tab> real part <tab> imaginary part ("." is missing).
# Run from this folder with /usr/bin/python3: python3 make_cxref.py > cxref.tsv
import mpmath as mp

mp.mp.dps = 40
rows = []


def num(v):
    return mp.nstr(mp.mpf(v), 25)


def add(name, args, z):
    if z is None:
        rows.append("\t".join([name] + [repr(float(a)) for a in args] + [".", "."]))
    else:
        z = mp.mpc(z)
        rows.append("\t".join([name] + [repr(float(a)) for a in args] + [num(z.real), num(z.imag)]))


def c(a, b):
    return mp.mpc(mp.mpf(a), mp.mpf(b))


pairs = [(1, 0), (-1, 0), (0, 1), (0, -1), (3, 4), (-3, 4), (-3, -4), (0.5, -2.25), (1e-5, 7),
         (12.5, -0.75), (-20.5, 0.5), (100, 100), (-0.001, 1e-3), (2, 0), (-4, 0)]
for a, b in pairs:
    if (a, b) != (0, 0):
        add("ln", [a, b], mp.log(c(a, b)))
    add("sqrt", [a, b], mp.sqrt(c(a, b)))
    add("exp", [a, b], mp.exp(c(a, b)))
    add("sin", [a, b], mp.sin(c(a, b)))
    add("cos", [a, b], mp.cos(c(a, b)))
    if abs(b) < 50:
        add("tan", [a, b], mp.tan(c(a, b)))
for (a, b), (x, y) in [((1, 2), (3, -1)), ((-2.5, 0.25), (0.5, 4)), ((1e150, 1e150), (1e-150, 3))]:
    add("mult", [a, b, x, y], c(a, b) * c(x, y))
    add("div", [a, b, x, y], c(a, b) / c(x, y))
for (a, b), (x, y) in [((-8, 0), (1 / 3, 0)), ((2, 1), (0.5, -0.5)), ((0, 1), (0, 1)), ((-1, 0), (0.5, 0)),
                       ((3, 4), (2, 0)), ((1.5, -2), (-1.25, 0.75))]:
    add("power", [a, b, x, y], mp.power(c(a, b), c(x, y)))
for a, b in [(1, 0), (2, 0), (0.5, 0), (3.25, 1), (3.25, -1), (-20.5, 0), (-20.5, 3), (-15.25, -40),
             (-2.5, 0.75), (0.1, 10), (5, -20), (30, 2), (1e5, 1e5), (-0.5, 0), (-30.5, 50)]:
    add("lngamma", [a, b], mp.loggamma(c(a, b)))
print("\n".join(rows))
