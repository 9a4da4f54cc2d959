#!/usr/bin/env python3
"""Makes wrappers.golden: every elementwise wrapper over a scalar function at a few points,
its value from scipy, mpmath or Python's own arithmetic and calendar, so that each member is
tied to the right function with its arguments in the right order.
Lines: name, tolerance (relative), arguments, expected ("." for missing).
Run: /usr/bin/python3 wrappers.py > wrappers.golden"""
import datetime as dt
import math

import mpmath as mp
import numpy as np
from scipy import optimize, special as sp, stats as st

mp.mp.dps = 30
MISS = "."
rows = []


def add(name, args, value, tol=1e-9):
    v = MISS if value is None else repr(float(value))
    rows.append(f"{name}\t{tol:g}\t{' '.join(repr(float(a)) for a in args)}\t{v}")


def nbeta_cdf(a, b, lam, x):
    return sum(st.poisson.pmf(j, lam / 2) * sp.betainc(a + j, b, x) for j in range(400))


def nbeta_pdf(a, b, lam, x):
    return sum(st.poisson.pmf(j, lam / 2) * st.beta.pdf(x, a + j, b) for j in range(400))


def gp(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


for x in (0.3, 2.5):
    add("trigamma", [x], sp.polygamma(1, x))
    add("digamma", [x], sp.psi(x))
for x in (-1.5, 0.7):
    add("normal", [x], sp.ndtr(x))
    add("lnnormal", [x], sp.log_ndtr(x))
    add("normalden", [x], st.norm.pdf(x))
    add("lnnormalden", [x], st.norm.logpdf(x))
    add("normalden", [x, 2], st.norm.pdf(x) / 2)
    add("lnnormalden", [x, 2], st.norm.logpdf(x) - math.log(2))
    add("normalden", [x, 1, 3], st.norm.pdf(x, 1, 3))
    add("lnnormalden", [x, 1, 3], st.norm.logpdf(x, 1, 3))
add("normalden", [1, 0], None)
add("invnormal", [0.025], sp.ndtri(0.025))
for x in (2.5, -2.5, 1.49, -7.2):
    add("round", [x], math.floor(x + 0.5), 0)
    add("floor", [x], math.floor(x), 0)
    add("ceil", [x], math.ceil(x), 0)
    add("trunc", [x], math.trunc(x), 0)
add("round", [1234, 100], 1200, 0)
add("round", [0.37, 0.1], 0.4, 1e-15)
add("floatround", [0.1], float(np.float32(0.1)), 0)
for x, y in ((7, 3), (-7, 3), (7.5, 2), (7, 0), (7, -2)):
    add("mod", [x, y], None if y <= 0 else x - math.floor(x / y) * y, 0)
add("comb", [10, 3], 120, 0)
add("atan2", [0, 1], math.pi / 2, 1e-15)
add("atan2", [-1, 1], math.atan2(1, -1), 1e-15)
for df, t in ((5, 1.3), (12, -0.4)):
    add("ttail", [df, t], st.t.sf(t, df))
    add("tden", [df, t], st.t.pdf(t, df))
add("invttail", [7, 0.05], st.t.isf(0.05, 7), 1e-8)
for a, x in ((2.5, 1.7), (0.6, 0.2)):
    add("gammap", [a, x], sp.gammainc(a, x))
    add("gammaptail", [a, x], sp.gammaincc(a, x))
    add("dgammapda", [a, x], mp.diff(lambda s: gp(s, x), a), 1e-7)
    add("dgammapdx", [a, x], mp.diff(lambda s: gp(a, s), x), 1e-7)
    add("dgammapdada", [a, x], mp.diff(lambda s: gp(s, x), a, 2), 1e-5)
    add("dgammapdadx", [a, x], mp.diff(lambda s, u: gp(s, u), (a, x), (1, 1)), 1e-5)
    add("dgammapdxdx", [a, x], mp.diff(lambda s: gp(a, s), x, 2), 1e-7)
add("invgammap", [2.5, 0.3], sp.gammaincinv(2.5, 0.3), 1e-8)
add("invgammaptail", [2.5, 0.3], sp.gammainccinv(2.5, 0.3), 1e-8)
for df, x in ((3, 1.0), (10, 14.2)):
    add("chi2", [df, x], st.chi2.cdf(x, df))
    add("chi2tail", [df, x], st.chi2.sf(x, df))
add("invchi2", [4, 0.9], st.chi2.ppf(0.9, 4), 1e-8)
add("invchi2tail", [4, 0.1], st.chi2.isf(0.1, 4), 1e-8)
add("nchi2", [3, 2, 4.5], st.ncx2.cdf(4.5, 3, 2), 1e-7)
add("invnchi2", [3, 2, 0.4], st.ncx2.ppf(0.4, 3, 2), 1e-6)
add("npnchi2", [3, 4.5, 0.4], optimize.brentq(lambda lam: st.ncx2.cdf(4.5, 3, lam) - 0.4, 1e-9, 100, xtol=1e-14), 1e-6)
for a, b, x in ((2, 3, 0.4), (0.7, 1.5, 0.9)):
    add("ibeta", [a, b, x], sp.betainc(a, b, x))
    add("ibetatail", [a, b, x], sp.betainc(b, a, 1 - x))
    add("betaden", [a, b, x], st.beta.pdf(x, a, b))
add("invibeta", [2, 3, 0.3], sp.betaincinv(2, 3, 0.3), 1e-8)
add("invibetatail", [2, 3, 0.3], sp.betaincinv(2, 3, 0.7), 1e-8)
for d1, d2, f in ((3, 7, 1.6), (10, 4, 0.5)):
    add("F", [d1, d2, f], st.f.cdf(f, d1, d2))
    add("Ftail", [d1, d2, f], st.f.sf(f, d1, d2))
    add("Fden", [d1, d2, f], st.f.pdf(f, d1, d2))
add("invF", [3, 7, 0.8], st.f.ppf(0.8, 3, 7), 1e-8)
add("invFtail", [3, 7, 0.2], st.f.isf(0.2, 3, 7), 1e-8)
add("nFden", [3, 7, 2, 1.6], st.ncf.pdf(1.6, 3, 7, 2), 1e-6)
add("nFtail", [3, 7, 2, 1.6], st.ncf.sf(1.6, 3, 7, 2), 1e-6)
add("invnFtail", [3, 7, 2, 0.3], st.ncf.isf(0.3, 3, 7, 2), 1e-5)
add("nibeta", [2, 3, 1.5, 0.4], nbeta_cdf(2, 3, 1.5, 0.4), 1e-7)
add("nbetaden", [2, 3, 1.5, 0.4], nbeta_pdf(2, 3, 1.5, 0.4), 1e-7)
add("invnibeta", [2, 3, 1.5, 0.5], optimize.brentq(lambda x: nbeta_cdf(2, 3, 1.5, x) - 0.5, 1e-9, 1 - 1e-9, xtol=1e-15), 1e-6)
add("gammaden", [2, 1.5, 0.5, 3], st.gamma.pdf(3, 2, loc=0.5, scale=1.5))
rho = 0.4
add("binormal", [0.3, -0.2, rho], st.multivariate_normal([0, 0], [[1, rho], [rho, 1]]).cdf([0.3, -0.2]), 1e-6)
add("binomial", [10, 3, 0.4], st.binom.cdf(3, 10, 0.4))
add("binomialtail", [10, 3, 0.4], st.binom.sf(2, 10, 0.4))
add("Binomial", [10, 3, 0.4], st.binom.sf(2, 10, 0.4))
add("invbinomial", [10, 3, 0.5], optimize.brentq(lambda p: st.binom.cdf(3, 10, p) - 0.5, 1e-12, 1 - 1e-12, xtol=1e-15), 1e-7)
add("invbinomialtail", [10, 3, 0.5], optimize.brentq(lambda p: st.binom.sf(2, 10, p) - 0.5, 1e-12, 1 - 1e-12, xtol=1e-15), 1e-7)

# Dates: days since 01jan1960; clock values in milliseconds, without leap seconds.
E = dt.date(1960, 1, 1)
for y, m, d in ((2010, 2, 3), (1959, 12, 31), (2024, 8, 31)):
    days = (dt.date(y, m, d) - E).days
    doy = dt.date(y, m, d).timetuple().tm_yday
    add("mdy", [m, d, y], days, 0)
    add("dofy", [y], (dt.date(y, 1, 1) - E).days, 0)
    for name, v in (("year", y), ("yofd", y), ("month", m), ("day", d), ("dow", (dt.date(y, m, d).weekday() + 1) % 7),
                    ("doy", doy), ("week", min((doy - 1) // 7 + 1, 52)), ("quarter", (m - 1) // 3 + 1),
                    ("halfyear", (m - 1) // 6 + 1), ("mofd", (y - 1960) * 12 + m - 1),
                    ("qofd", (y - 1960) * 4 + (m - 1) // 3), ("hofd", (y - 1960) * 2 + (m - 1) // 6),
                    ("wofd", (y - 1960) * 52 + min((doy - 1) // 7, 51)), ("dofd", days), ("cofd", days * 86400000)):
        add(name, [days], v, 0)
    add("dofm", [(y - 1960) * 12 + m - 1], (dt.date(y, m, 1) - E).days, 0)
    add("dofq", [(y - 1960) * 4 + (m - 1) // 3], (dt.date(y, 3 * ((m - 1) // 3) + 1, 1) - E).days, 0)
    add("dofh", [(y - 1960) * 2 + (m - 1) // 6], (dt.date(y, 6 * ((m - 1) // 6) + 1, 1) - E).days, 0)
    add("dofw", [(y - 1960) * 52 + 9], (dt.date(y, 1, 1) - E).days + 63, 0)
    add("ym", [y, m], (y - 1960) * 12 + m - 1, 0)
    add("yq", [y, 2], (y - 1960) * 4 + 1, 0)
    add("yh", [y, 2], (y - 1960) * 2 + 1, 0)
    add("yw", [y, 10], (y - 1960) * 52 + 9, 0)
    c = days * 86400000 + ((10 * 60 + 11) * 60 + 12) * 1000 + 345
    add("dofc", [c], days, 0)
    add("hh", [c], 10, 0)
    add("mm", [c], 11, 0)
    add("ss", [c], 12.345, 1e-12)
    add("dhms", [days, 10, 11, 12.345], c, 0)
    add("mdyhms", [m, d, y, 10, 11, 12.345], c, 0)
add("mdy", [2, 30, 2010], None, 0)
add("dofd", [float.fromhex("0x1.0000100000000p1023")], None, 0)
add("hms", [1, 0, 0], 3600000, 0)
add("hms", [0, 0, 60], None, 0)
add("msofhours", [1.5], 5400000, 0)
add("msofminutes", [2], 120000, 0)
add("msofseconds", [3], 3000, 0)
add("hours", [5400000], 1.5, 0)
add("minutes", [120000], 2, 0)
add("seconds", [3000], 3, 0)
print("\n".join(r for r in rows if r))
