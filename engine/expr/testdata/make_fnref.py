#!/usr/bin/env python3
# Writes fnref.tsv: reference values of the elementary, normal and date functions, computed with
# mpmath at 40 digits and with Python's datetime. Rows: name <tab> arguments... <tab> value
# (the value "." means missing). Run from this folder: python3 make_fnref.py > fnref.tsv
import datetime
import mpmath as mp

mp.mp.dps = 40
rows = []


def num(v):
    return mp.nstr(mp.mpf(v), 25) if v is not None else "."


def add(name, args, v):
    rows.append("\t".join([name] + [repr(a) for a in args] + [num(v)]))


def ncdf(x):
    return mp.ncdf(mp.mpf(x))


for x in [-37.5, -30, -20, -10, -6, -5.656, -4, -2.5, -1, -0.6744, -0.3, -1e-20, 1e-9, 0.2, 0.6745,
          1, 1.5, 2, 3.3, 5, 5.7, 7, 8.5]:
    add("normal", [x], ncdf(x))
for x in [-1e10, -1e5, -500, -40, -37.6, -37.5, -20, -8, -3, -1, -0.5, 0.3, 0.7, 1, 2.5, 4, 5.6, 6,
          8, 10, 20, 37]:
    add("lnnormal", [x], mp.log(ncdf(x)))
for p in [1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 0.001, 0.02425, 0.1, 0.3, 0.5, 0.6, 0.925, 0.975,
          0.99999, 1 - 1e-12]:
    with mp.workdps(400):
        v = mp.sqrt(2) * mp.erfinv(2 * mp.mpf(p) - 1)
    add("invnormal", [p], v)
for z in [-3, 0, 0.5, 2, 30]:
    add("normalden", [z], mp.npdf(z))
for x in [-700, -1, 0.5, 3, 709]:
    add("exp", [x], mp.exp(x))
for x in [1e-300, 0.5, 2, 1e300]:
    add("ln", [x], mp.log(x))
for x in [-0.99, -0.5, 0.3, 0.9]:
    add("atanh", [x], mp.atanh(x))
for x in [-40, -3, 0.25, 3, 40]:
    add("invlogit", [x], 1 / (1 + mp.exp(-mp.mpf(x))))
    add("tanh", [x], mp.tanh(x))
for x in [-3, -0.5, 0.5, 2]:
    add("invcloglog", [x], 1 - mp.exp(-mp.exp(x)))
for x in [0.001, 0.5, 0.999]:
    add("cloglog", [x], mp.log(-mp.log(1 - mp.mpf(x))))
    add("logit", [x], mp.log(mp.mpf(x) / (1 - mp.mpf(x))))
for x in [-0.9, 0.1, 0.99]:
    add("asin", [x], mp.asin(x))
    add("acos", [x], mp.acos(x))
for m, s, k in [(0, 1, 1), (0, 1, 2), (0, 1, 3), (1, 2, 1), (0.5, 1, 1.5), (-2, 1.5, 4), (3, 1, 2)]:
    # E|X|^k for X ~ N(m, s^2)
    f = lambda t: abs(t) ** k * mp.npdf(t, m, s)
    add("_Eabsk", [m, s, k], mp.quad(f, [-mp.inf, 0, m, mp.inf]))

epoch = datetime.date(1960, 1, 1)
for y, m, d in [(2000, 2, 29), (1960, 1, 1), (1900, 3, 1), (1800, 12, 31), (2100, 2, 28),
                (9999, 12, 31), (100, 1, 1), (2026, 12, 16)]:
    add("mdy", [m, d, y], (datetime.date(y, m, d) - epoch).days)

print("# made by make_fnref.py (mpmath %s, 40 digits; Python datetime)" % mp.__version__)
print("\n".join(rows))
