#!/usr/bin/python3
"""Writes dist2_reference.tsv: reference values of the distribution functions, their
inverses and the log-gamma family, computed independently in 40-digit arithmetic with
mpmath (Debian package python3-mpmath). The unit tests read the committed table; they
never run this script.

    /usr/bin/python3 engine/numerics/testdata/make_reference.py > engine/numerics/testdata/dist2_reference.tsv

Row: name, argument count, the arguments in the routine's own order, the expected
value, and the relative tolerance of the comparison. Every argument is an exact double
(printed with repr). The tolerance is 1e-13, widened only where the problem itself is
ill-conditioned: for a forward function by the sum of the elasticities of the value
with respect to its arguments (internal roundings of the arguments are amplified that
much); for an inverse by the elasticity of the searched probability at the root, since
a probability accurate to about 1e-14 pins the root only to that divided by it.
"""
import random
import sys

import mpmath as mp

mp.mp.dps = 50
rng = random.Random(20261216)
rows = []


def fmt(v):
    return repr(float(v))


def logu(lo, hi):
    """A log-uniform double in [lo, hi], rounded to 6 significant digits."""
    v = float(mp.exp(mp.mpf(rng.uniform(float(mp.log(lo)), float(mp.log(hi))))))
    return float("%.6g" % v)


def elasticity(f, args):
    """Sum over the arguments of |d ln f / d ln arg|."""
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
        d = (g(mp.mpf(a) + h) - g(mp.mpf(a) - h)) / (2 * h)
        total += abs(d * a / v)
    return total


def add(name, f, args, cond=True, tail=None):
    """tail: for a point probability, the tail whose difference the routine takes;
    the comparison then allows for the digits that the difference cancels."""
    v = f(*[mp.mpf(a) for a in args])
    if not (mp.mpf(10) ** -290 < abs(v) < mp.mpf(10) ** 290):
        return
    tol = 1e-13
    if tail is not None:
        tol = max(tol, 2e-14 * float(tail(*[mp.mpf(a) for a in args]) / v))
    if cond:
        e = elasticity(f, [mp.mpf(a) for a in args])
        tol = max(tol, 4e-15 * float(e))
    rows.append("\t".join([name, str(len(args))] + [fmt(a) for a in args] + [fmt(v), "%.3g" % tol]))


# ---- mathematical definitions -------------------------------------------------------
def P(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def Q(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def I(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def Ic(a, b, x):
    # by symmetry, so that a tiny upper tail is not a difference from 1
    return I(b, a, 1 - x)


def ttest(t, df):
    return I(df / 2, mp.mpf(1) / 2, df / (df + t * t))


def ttail(t, df):
    w = ttest(t, df)
    return w / 2 if t > 0 else 1 - w / 2


def fcumm(f, d1, d2):
    return I(d1 / 2, d2 / 2, f * d1 / (f * d1 + d2))


def ftail(f, d1, d2):
    return Ic(d1 / 2, d2 / 2, f * d1 / (f * d1 + d2))


def binom_terms(n, p):
    """The probabilities of 0..n successes (n a whole number), by direct summation."""
    n = int(n)
    t = (1 - p) ** n
    out = [t]
    for j in range(1, n + 1):
        t = t * (n - j + 1) / j * p / (1 - p)
        out.append(t)
    return out


def binom_ge(n, k, p):  # P(X >= k)
    if n != int(n) or k != int(k):
        return I(k, n - k + 1, p)
    return mp.fsum(binom_terms(n, p)[int(k):])


def binom_le(n, k, p):  # P(X <= k)
    if n != int(n) or k != int(k):
        return Ic(k + 1, n - k, p)
    return mp.fsum(binom_terms(n, p)[:int(k) + 1])


def binom_eq(n, k, p):
    return mp.binomial(n, k) * p ** k * (1 - p) ** (n - k)


def nb_le(n, k, p):
    return I(n, k + 1, p)


def nb_ge(n, k, p):
    return Ic(n, k, p)


def nb_eq(n, k, p):
    return mp.exp(mp.loggamma(n + k) - mp.loggamma(n) - mp.loggamma(k + 1)) * p ** n * (1 - p) ** k


def pois_le(m, k):
    return Q(k + 1, m)


def pois_ge(m, k):
    return P(k, m)


def pois_eq(m, k):
    return mp.exp(-m + k * mp.log(m) - mp.loggamma(k + 1))


# ---- forward functions ----------------------------------------------------------------
for _ in range(40):
    a = logu(1e-3, 1e5)
    x = float("%.6g" % (a * logu(0.05, 5)))
    add("gammap2", P, [a, x])
    add("gammaptail2", Q, [a, x])
for a, x in [(0.5, 0.1), (0.5, 2.0), (1.0, 3.0), (3.0, 2.0), (2.5, 4.0), (20.0, 20.0),
             (100.0, 100.0), (1e6, 1e6 + 1000.0), (1e-8, 1e-3), (30.0, 12.0), (7.0, 40.0)]:
    add("gammap2", P, [a, x])
    add("gammaptail2", Q, [a, x])
for _ in range(20):
    df = logu(0.1, 1e4)
    x = float("%.6g" % (df * logu(0.1, 4)))
    add("chi2cumm2", lambda x, df: P(df / 2, x / 2), [x, df])
    add("chi2tail2", lambda x, df: Q(df / 2, x / 2), [x, df])
for _ in range(20):
    m = logu(0.01, 1e4)
    k = float(int(m * rng.uniform(0.2, 2.0)) + 1)
    add("poisson", pois_le, [m, k], cond=False)
    add("poissontail", pois_ge, [m, k], cond=False)
    add("poissonp", pois_eq, [m, k], cond=False,
        tail=lambda m, k: pois_ge(m, k) if k > m else pois_le(m, k))
for _ in range(30):
    df = logu(0.2, 1e5)
    t = float("%.6g" % (rng.choice([-1, 1]) * logu(0.01, 30)))
    add("ttest2", ttest, [t, df])
    add("ttail2", ttail, [t, df])
for t, df in [(1.959964, 1e6), (2.0, 1.0), (-2.0, 1.0), (0.5, 3.0), (40.0, 2.0), (-3.0, 30.0)]:
    add("ttest2", ttest, [t, df])
    add("ttail2", ttail, [t, df])
for _ in range(30):
    d1 = logu(0.5, 1e4)
    d2 = logu(0.5, 1e4)
    f = logu(0.05, 20)
    add("fcumm2", fcumm, [f, d1, d2])
    add("ftail2", ftail, [f, d1, d2])
for _ in range(40):
    a = logu(0.01, 1e4)
    b = logu(0.01, 1e4)
    mean = a / (a + b)
    x = float("%.6g" % min(0.999999, max(1e-6, mean * rng.uniform(0.3, 1.7))))
    add("ibeta2", I, [a, b, x])
    add("ibetatail2", Ic, [a, b, x])
for a, b, x in [(0.5, 0.5, 0.3), (1e-5, 2.0, 0.4), (2.0, 1e-5, 0.4), (200.0, 300.0, 0.4),
                (1000.0, 1000.0, 0.51), (5.0, 0.5, 0.97), (0.3, 40.0, 0.02), (50.0, 0.8, 0.9)]:
    add("ibeta2", I, [a, b, x])
    add("ibetatail2", Ic, [a, b, x])
for _ in range(25):
    n = float(int(logu(2, 3000)))
    p = float("%.4g" % rng.uniform(0.01, 0.99))
    k = float(max(1, min(int(n) - 1, int(n * p * rng.uniform(0.5, 1.5)))))
    add("biprob2", binom_ge, [n, k, p], cond=False)
    add("biprobcumm2", binom_le, [n, k, p], cond=False)
    add("binomialp", binom_eq, [n, k, p], cond=False,
        tail=lambda n, k, p: binom_ge(n, k, p) if k > n * p else binom_le(n, k, p))
for _ in range(25):
    n = logu(0.2, 1e3)
    p = float("%.4g" % rng.uniform(0.02, 0.98))
    mean = n * (1 - p) / p
    k = float(int(mean * rng.uniform(0.3, 1.8)) + 1)
    add("nbinomial", nb_le, [n, k, p], cond=False)
    add("nbinomialtail", nb_ge, [n, k, p], cond=False)
    add("nbinomialp", nb_eq, [n, k, p], cond=False,
        tail=lambda n, k, p: nb_ge(n, k, p) if k > n * (1 - p) / p else nb_le(n, k, p))

# the kernel itself where the distribution functions never reach: tiny a or b
# (the series of fpser and apser), both tails
for a, b, x in [(1e-20, 0.5, 0.3), (1e-18, 3.0, 0.2), (2.0, 1e-20, 0.3), (0.5, 1e-17, 0.45),
                (1e-20, 0.5, 0.8), (3.0, 1e-19, 0.7), (1e-16, 40.0, 0.01)]:
    add("bratio_w", I, [a, b, x], cond=False)
    add("bratio_w1", Ic, [a, b, x], cond=False)

# ---- log-gamma family ---------------------------------------------------------------------
for x in [0.5, 1.5, 2.5, 3.0, 0.001, 1e-8, 7.25, 12.9, 13.0, 50.5, 999.0, 1000.0, 1e5, 3e8,
          -0.5, -1.5, -2.25, -33.7, -34.5, -100.3, 171.5, 1e300]:
    add("nxlgma", lambda x: mp.log(abs(mp.gamma(x))) if x < 0 else mp.loggamma(x), [x],
        cond=False)
for x in [0.5, 1.5, 3.25, 10.5, 100.5, 170.5, -0.5, -1.5, -2.5, -10.5]:
    add("mygamma", mp.gamma, [x], cond=False)
for n in [2.0, 3.0, 10.0, 50.0, 100.0, 166.0, 167.0, 170.0, 1000.0, 1e6]:
    add("lnfact", lambda n: mp.loggamma(n + 1), [n], cond=False)
for n, k in [(5.0, 2.0), (10.0, 3.0), (50.0, 25.0), (100.0, 50.0), (1000.0, 500.0),
             (2000.0, 3.0), (60.0, 30.0), (1030.0, 100.0)]:
    add("comb", mp.binomial, [n, k], cond=False)


# ---- inverses -------------------------------------------------------------------------------
def add_inverse(name, args_of, F, Fc, x0):
    """F(x): the probability whose inverse the routine is, Fc(x) = 1 - F(x) computed
    directly; x0: a start. The target p is F(x0) rounded to a double; the root is
    polished by Newton steps on whichever of F and Fc is the smaller probability."""
    x0 = mp.mpf(x0)
    p = float(F(x0))
    if not (1e-280 < p < 1):
        return
    G, g = (F, mp.mpf(p)) if p <= 0.5 else (Fc, 1 - mp.mpf(p))
    x = x0
    for _ in range(4):
        x = x - (G(x) - g) / mp.diff(G, x)
    e = abs(mp.diff(G, x) * x / g)
    tol = max(1e-13, 1e-13 / float(e)) if e > 0 else 1e-13
    args = args_of(p)
    rows.append("\t".join([name, str(len(args))] + [fmt(a) for a in args] + [fmt(x), "%.3g" % tol]))


for _ in range(15):
    a = logu(0.05, 1e4)
    x0 = a * logu(0.2, 3)
    add_inverse("invgammap2", lambda p, a=a: [a, p], lambda x, a=a: P(a, x),
                lambda x, a=a: Q(a, x), x0)
    x0 = a * logu(0.2, 3)
    add_inverse("invgammaptail2", lambda q, a=a: [a, q], lambda x, a=a: Q(a, x),
                lambda x, a=a: P(a, x), x0)
for _ in range(8):
    df = logu(0.5, 1e3)
    x0 = df * logu(0.3, 3)
    add_inverse("invchi2cumm2", lambda p, df=df: [df, p], lambda x, df=df: P(df / 2, x / 2),
                lambda x, df=df: Q(df / 2, x / 2), x0)
    add_inverse("invchi2tail2", lambda q, df=df: [df, q], lambda x, df=df: Q(df / 2, x / 2),
                lambda x, df=df: P(df / 2, x / 2), x0)
for _ in range(15):
    df = logu(0.5, 1e4)
    t0 = rng.choice([-1, 1]) * logu(0.05, 8)
    add_inverse("invttail2", lambda p, df=df: [p, df], lambda t, df=df: ttail(t, df),
                lambda t, df=df: ttail(-t, df), t0)
    # invt(df,p): the t with P(|T| <= t) = p
    add_inverse("invttest2", lambda p, df=df: [p, df], lambda t, df=df: 1 - ttest(t, df),
                lambda t, df=df: ttest(t, df), abs(t0))
for _ in range(15):
    d1 = logu(0.5, 1e3)
    d2 = logu(0.5, 1e3)
    f0 = logu(0.1, 10)
    add_inverse("invfcumm2", lambda p, d1=d1, d2=d2: [d1, d2, p],
                lambda f, d1=d1, d2=d2: fcumm(f, d1, d2), lambda f, d1=d1, d2=d2: ftail(f, d1, d2), f0)
    add_inverse("invftail2", lambda p, d1=d1, d2=d2: [d1, d2, p],
                lambda f, d1=d1, d2=d2: ftail(f, d1, d2), lambda f, d1=d1, d2=d2: fcumm(f, d1, d2), f0)
for _ in range(15):
    a = logu(0.1, 1e3)
    b = logu(0.1, 1e3)
    x0 = min(0.98, max(0.02, a / (a + b) * rng.uniform(0.5, 1.5)))
    add_inverse("invibeta2", lambda p, a=a, b=b: [a, b, p], lambda x, a=a, b=b: I(a, b, x),
                lambda x, a=a, b=b: Ic(a, b, x), x0)
    add_inverse("invibetatail2", lambda q, a=a, b=b: [a, b, q], lambda x, a=a, b=b: Ic(a, b, x),
                lambda x, a=a, b=b: I(a, b, x), x0)
for _ in range(8):
    n = float(int(logu(3, 1000)))
    k = float(int(rng.uniform(1, n - 1)))
    p0 = min(0.98, max(0.02, k / n * rng.uniform(0.7, 1.3)))
    add_inverse("invbiprobtail2", lambda q, n=n, k=k: [n, k, q],
                lambda p, n=n, k=k: I(k, n - k + 1, p), lambda p, n=n, k=k: Ic(k, n - k + 1, p), p0)
    add_inverse("invbiprobcumm2", lambda q, n=n, k=k: [n, k, q],
                lambda p, n=n, k=k: Ic(k + 1, n - k, p), lambda p, n=n, k=k: I(k + 1, n - k, p), p0)
for _ in range(8):
    m0 = logu(0.5, 1e3)
    k = float(int(m0 * rng.uniform(0.6, 1.4)) + 1)
    add_inverse("invpoisson", lambda p, k=k: [k, p], lambda m, k=k: Q(k + 1, m),
                lambda m, k=k: P(k + 1, m), m0)
    add_inverse("invpoissontail", lambda q, k=k: [k, q], lambda m, k=k: P(k, m),
                lambda m, k=k: Q(k, m), m0)
for _ in range(8):
    n = logu(0.5, 100)
    k = float(int(logu(1, 200)))
    p0 = min(0.95, max(0.05, n / (n + k) * rng.uniform(0.7, 1.3)))
    add_inverse("invnbinomial", lambda q, n=n, k=k: [n, k, q], lambda p, n=n, k=k: I(n, k + 1, p),
                lambda p, n=n, k=k: Ic(n, k + 1, p), p0)
    add_inverse("invnbinomialtail", lambda q, n=n, k=k: [n, k, q], lambda p, n=n, k=k: Ic(n, k, p),
                lambda p, n=n, k=k: I(n, k, p), p0)

# ---- far tails and large distributions -------------------------------------------------------
# t beyond where df/t^2 stays a normal double, quantiles whose square lies beyond the doubles, and
# point probabilities near the mean of a large distribution, where two neighbouring tails are far
# larger than their difference
for t, df in [(1e160, 1.0), (1e200, 1.0), (-1e200, 1.0), (1e300, 0.5), (1e156, 2.0), (1e200, 1.5)]:
    add("ttest2", ttest, [t, df])
    add("ttail2", ttail, [t, df])


def t_upper_quantile(p, df):
    # the t with P(T > t) = p, closed forms for 1 and 2 degrees of freedom, else a root in log t
    p, df = mp.mpf(p), mp.mpf(df)
    if df == 1:
        return mp.cot(mp.pi * p)
    if df == 2:
        return (1 - 2 * p) / mp.sqrt(2 * p * (1 - p))
    return mp.exp(mp.findroot(lambda u: mp.log(ttail(mp.exp(u), df)) - mp.log(p), mp.log(1 / p) / df))


for p, df in [(1e-300, 1.0), (1e-200, 1.0), (1e-160, 1.0), (1e-300, 2.0), (1e-310, 2.0), (1e-300, 1.5),
              (1e-250, 1.2)]:
    # there p is proportional to t^-df: the probability's digits pin t to 1/df of them
    v = t_upper_quantile(p, df)
    rows.append("\t".join(["invttail2", "2", fmt(p), fmt(df), fmt(v), "%.3g" % max(1e-13, 1e-13 / df)]))
for m, k in [(1e8, 99970000.0), (1e8, 1e8), (1e7, 1e7 + 3000), (1e5, 1e5), (1e6, 999000.0), (1e4, 10200.0)]:
    add("poissonp", pois_eq, [m, k], cond=False)
for n, k, p in [(1e6, 999000000.0, 0.001), (1e4, 9990000.0, 0.001), (100.0, 99900.0, 0.001), (1e6, 9e6, 0.1),
                (3.0, 2997.0, 0.001)]:
    add("nbinomialp", nb_eq, [n, k, p])

sys.stdout.write("# name\tnargs\targs...\texpected\treltol  (made by make_reference.py with mpmath %s)\n" % mp.__version__)
for r in rows:
    sys.stdout.write(r + "\n")
