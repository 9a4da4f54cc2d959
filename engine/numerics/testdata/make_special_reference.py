#!/usr/bin/python3
"""Writes special_reference.tsv and symeigen_reference.tsv: reference values of the
first-generation distribution functions, the noncentral, hypergeometric, bivariate normal
and Bessel-polynomial functions, digamma and trigamma (mpmath, 40 digits, from the
mathematical definitions), and of symmetric eigen decompositions (numpy.linalg.eigh).
The unit tests read the committed tables; they never run this script.

    cd engine/numerics/testdata && /usr/bin/python3 make_special_reference.py

special_reference.tsv row: name, argument count, the arguments in the routine's own order,
the expected value, and the relative tolerance of the comparison. The tolerance of each
function is the accuracy its method gives (TOL below, with the reason), widened by the
conditioning of the problem where a comparison would otherwise measure the arguments'
rounding rather than the routine.

symeigen_reference.tsv row: n, then the n*n elements of a symmetric matrix row by row,
then the n eigenvalues in descending order, then the eigenvectors as columns (row by row),
each column with a nonnegative sum.
"""
import random

import mpmath as mp
import numpy as np

mp.mp.dps = 40
rng = random.Random(20261217)

# Relative accuracy of each routine's method.
TOL = {
    # coefficients of 11-12 digits in the series near 1 and the asymptotic series
    "digamma": 5e-11, "trigamma": 5e-11,
    "gammaden": 1e-13,
    # series and continued fraction to 1e-16
    "gammap": 1e-13, "gammaptail": 1e-13, "chi2cumm": 1e-13, "chi2tail": 1e-13,
    "gammap_dx": 1e-13, "gammap_dxdx": 1e-13,
    # the derivatives in a carry the error of digamma and trigamma
    "gammap_dadx": 1e-10, "gammap_da": 1e-10, "gammap_dada": 1e-9,
    # bisection to 1e-14 relative in x after the value is within 1e-7
    "invgammap": 1e-12, "invgammaptail": 1e-12, "invchi2cumm": 1e-12, "invchi2tail": 1e-12,
    "invchi": 1e-12,
    # continued fractions to 3 machine epsilons
    "ibeta": 1e-13, "ibetatail": 1e-13, "ttail": 1e-13, "ftail": 1e-13, "fcumm": 1e-13,
    "biprob": 1e-13, "tden": 1e-13, "fden": 1e-13, "betaden": 1e-13,
    "invibeta": 1e-12, "invttail": 1e-12, "invftail": 1e-12, "invfcumm": 1e-12, "invbiprob": 1e-12,
    # Poisson mixtures stopped at terms of 1e-10 (absolute; checked with an absolute floor)
    "nchi": 1e-9, "nibeta": 1e-9, "nftail": 1e-9, "nbetaden": 1e-9, "nfden": 1e-9,
    # searches on those sums: the value's 1e-10 over the density
    "invnchi2": 1e-7, "npnchi2": 1e-6, "invnibeta2": 1e-7, "invnftail2": 1e-7,
    "invnibeta": 1e-5, "invnftail": 1e-5,
    # the older searches stop on the value within 1e-5 and 1e-6
    "invnchi": 1e-4, "npnchi": 1e-3,
    "hypergeometricp": 1e-12, "hypergeometric": 1e-12,
    "E1overkHyp": 1e-11, "E1overkBin": 1e-11,
    "hyp2f1": 1e-12,
    # V series to 1e-15 relative; the sum of four terms cancels
    "binorm": 1e-12,
    "lnbessk": 1e-13, "dibessk": 1e-13, "tribessk": 1e-12,
}

rows = []


def fmt(v):
    return repr(float(v))


def elasticity(f, args):
    """Sum over the arguments of |d ln f / d ln arg|: how much the rounding of the
    arguments (and of the routine's internal products of them) is amplified."""
    total = mp.mpf(0)
    v = f(*args)
    if v == 0:
        return mp.mpf(0)
    for i, a in enumerate(args):
        if a == 0:
            continue

        def g(t, i=i):
            aa = list(args)
            aa[i] = t
            return f(*aa)
        h = abs(mp.mpf(a)) * mp.mpf(10) ** -15
        total += abs((g(mp.mpf(a) + h) - g(mp.mpf(a) - h)) / (2 * h) * a / v)
    return total


def add(name, args, value, scale=1.0, f=None, absolute=0.0):
    """f: the function itself, for widening the tolerance by its conditioning;
    absolute: an absolute error the method allows (a cancelling sum of terms near 1)."""
    v = mp.mpf(value)
    if not (mp.mpf(10) ** -290 < abs(v) < mp.mpf(10) ** 290):
        return
    tol = TOL[name] * scale
    if f is not None:
        tol = max(tol, 4e-15 * float(elasticity(f, [mp.mpf(a) for a in args])))
    if absolute:
        tol = max(tol, absolute / float(abs(v)))
    rows.append("\t".join([name, str(len(args))] + [fmt(a) for a in args] + [fmt(v), "%.3g" % tol]))


def logu(lo, hi):
    v = float(mp.exp(mp.mpf(rng.uniform(float(mp.log(lo)), float(mp.log(hi))))))
    return float("%.6g" % v)


def P(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def Q(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def I(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def root(f, target, x0=None, lo=0, hi=None):
    """The t with f(t) = target for a monotone f, by bisection to 1e-30 relative; the bracket
    [lo, hi] (hi found by doubling when not given)."""
    target = mp.mpf(target)
    lo = mp.mpf(lo)
    flo = f(lo) if lo > 0 else None
    if hi is None:
        hi = mp.mpf(1)
        rising = None
        while True:
            v = f(hi)
            ref = f(hi / 2)
            rising = v > ref
            if (v - target) * (1 if rising else -1) > 0:
                break
            lo, hi = hi, 2 * hi
    hi = mp.mpf(hi)
    rising = f(hi) > f((lo + hi) / 2)
    for _ in range(400):
        mid = (lo + hi) / 2
        d = f(mid) - target
        if (d > 0) == rising:
            hi = mid
        else:
            lo = mid
        if hi - lo <= mp.mpf(10) ** -32 * hi:
            break
    return (lo + hi) / 2


# ---- digamma, trigamma, gamma density ------------------------------------------------------------
for x in [1, 0.5, 1.0005, 0.9992, 1.3, 0.7, 1.5, 2, 2.3, 2.5, 3.7, 9.9, 10, 10.5, 37.2, 1e5,
          -0.3, -1.5, -2.7, 1e-3, 4.4e-9]:
    add("digamma", [x], mp.psi(0, x))
    add("trigamma", [x], mp.psi(1, x))
for a, b, g, x in [(1, 2, 0, 1.5), (2.5, 1, 0, 3), (0.5, 3, 1, 2), (7, 0.4, -1, 2), (30, 2, 0, 61)]:
    y = mp.mpf(x) - g
    add("gammaden", [a, b, g, x], y ** (a - 1) * mp.exp(-y / b) / (mp.gamma(a) * mp.mpf(b) ** a))

# ---- incomplete gamma and derivatives --------------------------------------------------------------
for _ in range(40):
    a = logu(0.01, 200)
    x = float("%.6g" % (a * logu(0.2, 4)))
    add("gammap", [a, x], P(a, x), f=P)
    add("gammaptail", [a, x], Q(a, x), f=Q)
    add("chi2cumm", [2 * x, 2 * a], P(a, x), f=lambda x, d: P(d / 2, x / 2))
    add("chi2tail", [2 * x, 2 * a], Q(a, x), f=lambda x, d: Q(d / 2, x / 2))
    dP = mp.diff(lambda t: P(a, t), x)
    add("gammap_dx", [a, x], dP)
    add("gammap_dxdx", [a, x], mp.diff(lambda t: P(a, t), x, 2), 1 + float(abs(x / dP)))
    add("gammap_da", [a, x], mp.diff(lambda s: P(s, x), a))
    add("gammap_dada", [a, x], mp.diff(lambda s: P(s, x), a, 2))
    add("gammap_dadx", [a, x], mp.diff(lambda s, t: P(s, t), (a, x), (1, 1)))
for _ in range(15):
    a = logu(0.05, 100)
    p = float("%.4g" % rng.uniform(0.01, 0.99))
    x0 = float(mp.mpf(a))
    add("invgammap", [a, p], root(lambda t: P(a, t), p, x0))
    add("invgammaptail", [a, p], root(lambda t: Q(a, t), p, x0))
    add("invchi2cumm", [2 * a, p], 2 * root(lambda t: P(a, t), p, x0))
    add("invchi2tail", [2 * a, p], 2 * root(lambda t: Q(a, t), p, x0))
    add("invchi", [2 * a, p], 2 * root(lambda t: Q(a, t), p, x0))

# ---- incomplete beta, t, F, binomial ---------------------------------------------------------------
for _ in range(40):
    a, b = logu(0.1, 300), logu(0.1, 300)
    x = float("%.6g" % rng.uniform(0.001, 0.999))
    bden = lambda a, b, x: x ** (a - 1) * (1 - x) ** (b - 1) / mp.beta(a, b)
    add("ibeta", [a, b, x], I(a, b, x), f=I)
    add("ibetatail", [a, b, x], I(b, a, x), f=lambda a, b, x: I(b, a, x))
    add("betaden", [a, b, x], bden(a, b, mp.mpf(x)), f=bden)
for _ in range(20):
    df = logu(0.5, 200)
    t = float("%.5g" % rng.uniform(-6, 6))
    def tt(t, df):
        half = I(df / 2, 0.5, df / (df + t ** 2)) / 2   # P(T > |t|)
        return half if t > 0 else 1 - half
    half = I(df / 2, 0.5, df / (df + mp.mpf(t) ** 2)) / 2
    add("ttail", [t, df], half if t > 0 else 1 - half, f=tt)
    add("tden", [df, t], mp.gamma((df + 1) / 2) / (mp.sqrt(df * mp.pi) * mp.gamma(df / 2)) *
        (1 + mp.mpf(t) ** 2 / df) ** (-(df + 1) / 2))
    df1, df2 = logu(0.5, 100), logu(0.5, 100)
    f = logu(0.05, 20)
    u = mp.mpf(df1) * f / (df1 * mp.mpf(f) + df2)
    add("fcumm", [f, df1, df2], I(df1 / 2, df2 / 2, u), f=lambda f, d1, d2: I(d1 / 2, d2 / 2, d1 * f / (d1 * f + d2)))
    add("ftail", [f, df1, df2], I(df2 / 2, df1 / 2, 1 - u), f=lambda f, d1, d2: I(d2 / 2, d1 / 2, d2 / (d1 * f + d2)))
    a, g = mp.mpf(df1) / 2, mp.mpf(df2) / 2
    add("fden", [df1, df2, f], (a / g) ** a * mp.mpf(f) ** (a - 1) * (1 + a * f / g) ** (-(a + g)) / mp.beta(a, g))
for _ in range(15):
    n = rng.randint(1, 200)
    k = rng.randint(1, n)
    p = float("%.4g" % rng.uniform(0.01, 0.99))
    tail = mp.fsum(mp.binomial(n, j) * mp.mpf(p) ** j * (1 - mp.mpf(p)) ** (n - j) for j in range(k, n + 1))
    add("biprob", [n, k, p], tail)
for _ in range(15):
    a, b = logu(0.3, 50), logu(0.3, 50)
    p = float("%.4g" % rng.uniform(0.02, 0.98))
    add("invibeta", [a, b, p], root(lambda t: I(a, b, t), p, hi=1))
    df = logu(1, 100)
    q = 2 * p if p < 0.5 else 2 * (1 - p)
    r = root(lambda t: -I(df / 2, 0.5, df / (df + t * t)), -q)
    add("invttail", [p, df], -abs(r) if p >= 0.5 else abs(r))
    df1, df2 = logu(1, 60), logu(1, 60)
    fF = lambda t: I(df1 / 2, df2 / 2, df1 * t / (df1 * t + df2))
    add("invfcumm", [df1, df2, p], root(fF, p))
    add("invftail", [df1, df2, p], root(fF, 1 - mp.mpf(p)))
for n, k, P_ in [(10, 3, 0.3), (10, 3, 0.7), (25, 24, 0.2), (40, 1, 0.9), (7, 5, 0.5)]:
    # P <= 0.5: P(X >= k) = P; above: P(X >= k + 1) = P
    kk = k if P_ <= 0.5 else k + 1
    add("invbiprob", [n, k, P_], root(lambda t: I(kk, n - kk + 1, t), P_, hi=1))


# ---- noncentral --------------------------------------------------------------------------------
def pois(h, j):
    return mp.exp(-h) * h ** j / mp.factorial(j)


def mixture(lam, term):
    h = mp.mpf(lam) / 2
    s, j = mp.mpf(0), 0
    top = int(h + 40 * mp.sqrt(h) + 60)
    for j in range(top):
        s += pois(h, j) * term(j)
    return s


def ncx2(df, lam, x):
    return mixture(lam, lambda j: P(mp.mpf(df) / 2 + j, mp.mpf(x) / 2))


def ncbeta(a, b, lam, x):
    return mixture(lam, lambda j: I(a + j, b, x))


def ncbetaden(a, b, lam, x):
    x = mp.mpf(x)
    return mixture(lam, lambda j: x ** (a + j - 1) * (1 - x) ** (b - 1) / mp.beta(a + j, b))


for df, lam, x in [(4, 1, 3), (1, 5, 2.5), (10, 30, 40), (3, 0.5, 0.7), (200, 100, 280), (7, 800, 900),
                   (2, 12, 20.5)]:
    add("nchi", [df, lam, x], ncx2(df, lam, x))
for a, b, lam, x in [(2, 3, 4, 0.5), (0.7, 5, 20, 0.3), (10, 2, 150, 0.9), (3, 3, 0.2, 0.6), (5, 40, 600, 0.35)]:
    add("nibeta", [a, b, lam, x], ncbeta(a, b, lam, x))
    add("nbetaden", [a, b, lam, x], ncbetaden(a, b, lam, x))
for df1, df2, lam, f in [(3, 8, 2, 1.5), (1, 20, 10, 4), (6, 6, 50, 7.5), (10, 3, 0.5, 0.8)]:
    y = mp.mpf(df1) * f / (df2 + mp.mpf(df1) * f)
    add("nftail", [df1, df2, lam, f], 1 - ncbeta(mp.mpf(df1) / 2, mp.mpf(df2) / 2, lam, y))
    yy = mp.mpf(df1) * f / df2
    add("nfden", [df1, df2, lam, f],
        mp.mpf(df1) / df2 * ncbetaden(mp.mpf(df1) / 2, mp.mpf(df2) / 2, lam, yy / (yy + 1)) / (yy + 1) ** 2)
for df, lam, p in [(4, 2, 0.5), (3, 10, 0.1), (10, 50, 0.9)]:
    r = root(lambda t: ncx2(df, lam, t), p)
    add("invnchi2", [df, lam, p], r)
    add("invnchi", [df, lam, p], r)
for df, x, p in [(4, 5, 0.5), (3, 12, 0.3), (8, 10, 0.2)]:
    r = root(lambda t: -ncx2(df, t, x), -p, hi=1000)
    add("npnchi2", [df, x, p], r)
    add("npnchi", [df, x, p], r)
for a, b, lam, p in [(2, 3, 4, 0.5), (5, 2, 20, 0.2)]:
    r = root(lambda t: ncbeta(a, b, lam, t), p, hi=1)
    add("invnibeta2", [a, b, lam, p], r)
    add("invnibeta", [a, b, lam, p], r)
for df1, df2, lam, p in [(3, 8, 2, 0.4), (5, 20, 15, 0.05)]:
    g = lambda t: 1 - ncbeta(mp.mpf(df1) / 2, mp.mpf(df2) / 2, lam, df1 * t / (df2 + df1 * t))
    r = root(lambda t: -g(t), -p)
    add("invnftail2", [df1, df2, lam, p], r)
    add("invnftail", [df1, df2, lam, p], r)


# ---- hypergeometric ----------------------------------------------------------------------------
def hyper_scale(N):
    return max(1.0, 1e-15 * N ** 0.5 / TOL["hypergeometricp"]) if N > 10000 else 1.0


def hp(N, K, n, k):
    return mp.binomial(K, k) * mp.binomial(N - K, n - k) / mp.binomial(N, n)


for N, K, n, k in [(10, 3, 4, 0), (10, 3, 4, 2), (100, 30, 20, 5), (100, 70, 80, 60), (5000, 40, 300, 0),
                   (20000, 1000, 3000, 170), (90000, 45000, 45000, 22300), (60, 59, 30, 30), (1000, 500, 10, 9)]:
    # beyond N = 10000 the point probability is a ratio of three binomial ones from the beta
    # kernel, whose own roundings grow like sqrt(N)
    scale = hyper_scale(N)
    add("hypergeometricp", [N, K, n, k], hp(N, K, n, k), scale)
    lo = max(0, n - (N - K))
    add("hypergeometric", [N, K, n, k], mp.fsum(hp(N, K, n, j) for j in range(lo, k + 1)), scale)
for N, K, n in [(20, 5, 8), (10, 3, 9), (50, 49, 3), (200, 20, 30), (7, 7, 3)]:
    lo = max(1, K + n - N)
    s = mp.fsum(hp(N, K, n, i) / i for i in range(lo, min(K, n) + 1))
    p0 = hp(N, K, n, 0) if K + n - N < 1 else 0
    add("E1overkHyp", [N, K, n], s / (1 - p0))
    p = mp.mpf(K) / N
    q = 1 - p
    s = mp.fsum(mp.binomial(n, i) * p ** i * q ** (n - i) / i for i in range(1, n + 1))
    add("E1overkBin", [N, K, n], s / (1 - q ** n))

a3, b3, c3 = mp.mpf(2) / 3, mp.mpf(1) / 3, mp.mpf(5) / 3
for x in [0.3, -0.3, 0.7, -0.7, 0.95, 0.999, 1, -1, -3, -50, 0.5]:
    add("hyp2f1", [x], mp.hyp2f1(a3, b3, c3, x))


# ---- bivariate normal and Bessel polynomials ---------------------------------------------------
def bvn(h, k, rho):
    r = mp.sqrt(1 - mp.mpf(rho) ** 2)
    return mp.quad(lambda x: mp.npdf(x) * mp.ncdf((k - rho * x) / r), [-mp.inf, -5, 0, h])


for h, k, rho in [(0, 0, 0.5), (1, -1, 0.3), (0.5, 1.5, -0.7), (-2, 1, 0.9), (2.5, 2, 0.99), (-1, -1.5, -0.4),
                  (3, -3, 0.2), (0.1, 0.2, 0.999), (7.5, 1, 0.5), (-4, -4, 0.6)]:
    add("binorm", [h, k, rho], bvn(h, k, rho), absolute=1e-15)


def besselY(x, n):
    m = n - 1   # Y_n is the Bessel polynomial of degree n - 1
    return mp.fsum(mp.factorial(m + k) / (mp.factorial(m - k) * mp.factorial(k)) * (mp.mpf(x) / 2) ** k
                   for k in range(m + 1))


for x, n in [(0.5, 3), (2, 5), (0.1, 10), (3.3, 7), (0, 4), (1, 40)]:
    add("lnbessk", [x, n], mp.log(besselY(x, n)))
    add("dibessk", [x, n], mp.diff(lambda t: mp.log(besselY(t, n)), x))
    add("tribessk", [x, n], mp.diff(lambda t: mp.log(besselY(t, n)), x, 2))


# ---- large parameters, high correlations and far tails ------------------------------------------
# Where the one-exponential formulas of log-gamma terms overflowed or cancelled: the densities at
# large degrees of freedom and shapes, the hypergeometric family at large N, binorm where
# exp(-h^2/2) of its V series underflows, nchi far in the lower tail.
def bvn_sharp(h, k, rho):
    # the integrand steps at x = k/rho over a width of about sqrt(1 - rho^2): a breakpoint there
    h, k, rho = mp.mpf(h), mp.mpf(k), mp.mpf(rho)
    r = mp.sqrt(1 - rho ** 2)
    pts = sorted(set([-mp.inf, min(h, mp.mpf(-9)), h] + ([k / rho] if k / rho < h else [])))
    return mp.quad(lambda x: mp.npdf(x) * mp.ncdf((k - rho * x) / r), pts)


for rho in [0.99, 0.999, -0.99, -0.999]:
    for h in [-3, -1.5, 0, 1, 2.5]:
        for k in [-3, -1, 0.5, 2, 3]:
            add("binorm", [h, k, rho], bvn_sharp(h, k, rho), absolute=1e-15)
add("binorm", [2, -1, 0.999], bvn_sharp(2, -1, 0.999), absolute=1e-15)
add("binorm", [-3, 2.5, 0.99], bvn_sharp(-3, 2.5, 0.99), absolute=1e-15)


def tdens(df, t):
    return mp.exp(mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2) - mp.log(df * mp.pi) / 2 -
                  (df + 1) / 2 * mp.log1p(t * t / df))


def fdens(d1, d2, f):
    a, g = d1 / 2, d2 / 2
    return mp.exp(a * mp.log(a / g) + (a - 1) * mp.log(f) - (a + g) * mp.log1p(a * f / g) - mp.log(mp.beta(a, g)))


def bdens(a, b, x):
    return mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log1p(-x) - mp.log(mp.beta(a, b)))


def gdens(a, b, g, x):
    y = x - g
    return mp.exp((a - 1) * mp.log(y) - y / b - mp.loggamma(a) - a * mp.log(b))


for df in [300, 1000, 1e4, 1e6, 1e10, 1e15, 1e17]:
    for t in [0, 0.5, 1, 2.5, 10, 40]:
        add("tden", [df, t], tdens(mp.mpf(df), mp.mpf(t)), f=tdens)
for df, t in [(1e6, 1000), (0.1, 1e200), (3, 1e100)]:
    add("tden", [df, t], tdens(mp.mpf(df), mp.mpf(t)), f=tdens)
for d1, d2, f in [(1000, 10, 1), (400, 2, 1), (1e4, 1e4, 1), (1e6, 3, 0.5), (2, 1e8, 1.5), (0.5, 1e5, 10),
                  (300, 300, 0.9), (1e8, 1e8, 1), (50, 1e12, 2)]:
    add("fden", [d1, d2, f], fdens(mp.mpf(d1), mp.mpf(d2), mp.mpf(f)), f=fdens)
for a, b in [(2, 1e7), (0.5, 1e5), (300, 300), (1e5, 1e5), (1e10, 50), (500, 2)]:
    mode = mp.mpf(a) / (a + b)
    for x in [float(mode), float(mode + min(mode, 1 - mode) / 100)]:
        add("betaden", [a, b, x], bdens(mp.mpf(a), mp.mpf(b), mp.mpf(x)), f=bdens)
for a, b in [(1e7, 1), (1e5, 0.01), (300, 2), (1e14, 1)]:
    for r in [0.999, 1, 1.001]:
        x = float("%.10g" % (a * b * r))
        add("gammaden", [a, b, 0, x], gdens(mp.mpf(a), mp.mpf(b), 0, mp.mpf(x)),
            f=lambda a, b, g, x: gdens(a, b, g, x))
        add("gammap_dx", [a, x / b], gdens(mp.mpf(a), 1, 0, mp.mpf(x / b)), f=lambda a, x: gdens(a, 1, 0, x))
# the kernel takes the logarithm of 1 - x rounded: the larger shape times eps
for a, b, x in [(2, 1e7, 2e-7), (50, 1e5, 5e-4), (1e7, 50, 0.999995), (1e5, 5000, 0.95)]:
    add("ibeta", [a, b, x], I(a, b, x), scale=max(1.0, 2e-16 * max(a, b) / TOL["ibeta"]), f=I)
for df, lam, x in [(50, 0.5, 0.1), (10, 0.5, 0.01), (200, 0.5, 1), (50, 5, 5), (5, 0.5, 0.01)]:
    add("nchi", [df, lam, x], ncx2(df, lam, x))
for N, K, n, k in [(1e6, 5e5, 5e5, 250750), (1e8, 1e7, 1e6, 100000), (1e12, 1e9, 3e11, 300043452),
                   (1e15, 5e14, 5e14, 2.5e14)]:
    add("hypergeometricp", [N, K, n, k], hp(N, K, n, k), hyper_scale(N))
for N, K, n in [(1e8, 200, 300), (1e12, 100, 100), (1e6, 300, 400)]:
    s = mp.fsum(hp(N, K, n, i) / i for i in range(1, int(min(K, n)) + 1))
    add("E1overkHyp", [N, K, n], s / (1 - hp(N, K, n, 0)))
    p, q = mp.mpf(K) / N, 1 - mp.mpf(K) / N
    s = mp.fsum(mp.binomial(n, i) * p ** i * q ** (n - i) / i for i in range(1, int(n) + 1))
    add("E1overkBin", [N, K, n], s / -mp.expm1(n * mp.log1p(-p)))

with open("special_reference.tsv", "w") as out:
    out.write("# name\tnargs\targs...\texpected\treltol  (made by make_special_reference.py, mpmath %s)\n"
              % mp.__version__)
    out.write("\n".join(rows) + "\n")

# ---- symmetric eigen decompositions --------------------------------------------------------------
nrng = np.random.default_rng(20261217)
mats = [np.array([[2.0, 1], [1, 2]]), np.array([[5.0]]), np.diag([1.0, 4, 2]),
        np.array([[4.0, 1, 2], [1, 3, 0.5], [2, 0.5, 6]])]
for n in [4, 6, 9]:
    m = nrng.normal(size=(n, n))
    mats.append(np.round(m + m.T, 6))
erows = []
for m in mats:
    w, v = np.linalg.eigh(m)
    order = np.argsort(-w, kind="stable")
    w, v = w[order], v[:, order]
    for j in range(v.shape[1]):
        if v[:, j].sum() < 0:
            v[:, j] = -v[:, j]
    n = m.shape[0]
    erows.append("\t".join([str(n)] + [repr(float(t)) for t in m.ravel()] + [repr(float(t)) for t in w] +
                           [repr(float(t)) for t in v.ravel()]))
with open("symeigen_reference.tsv", "w") as out:
    out.write("# n\tmatrix (row by row)\teigenvalues (descending)\teigenvectors as columns (row by row)"
              "  (made by make_special_reference.py, numpy %s)\n" % np.__version__)
    out.write("\n".join(erows) + "\n")
