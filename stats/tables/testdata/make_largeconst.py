#!/usr/bin/python3
"""Writes largeconst_reference.tsv (run from any folder): one-way designs whose values share a
large constant part (1e6, 1e12, about 107.868, about 1.3) plus short decimal deviations, with
the exact answers worked out in rational arithmetic from the decimal values as written (the
logarithms of Bartlett's test in 40-digit decimal).

Rows "case": name, weight kind ("", "fw", "aw"), the least number of correct digits asked of
mss, rss, F and chi2bart, then N, mss, rss, F and chi2bart, then y, g, h, w of each
observation. The digits asked (of an exact 0: the digits of the absolute error) are half a
digit below what the values themselves keep once read into double precision (the answers for
the stored values are worked out too), at most 12: about 4 for deviations of 0.1 around 1e12
(3 for Bartlett's test), 9 to 11 around 1e6.

Rows "cell": name, weight kind, row value of g ("Total" for the margin), column value of h
("Total" for the margin, "" in the one-way table), then mean, standard deviation and
frequency of the values as stored in double precision, which the summary tables show rounded
to their format."""
import os
import random
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40
here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20260314)


def with_constant(const, groups):
    """Observations (y text, g, h, w) from a constant text and per-group deviation texts,
    interleaved so that the first observation of a group is not the first of the file."""
    obs = []
    longest = max(len(d) for d in groups)
    for i in range(longest):
        for g, devs in enumerate(groups, 1):
            if i < len(devs):
                obs.append((str(Decimal(const) + Decimal(devs[i])), g, i % 2, 1 + i % 3))
    return obs


def design(const, n):
    """Nine groups of n in file order: each the centre, then the centre - 0.1 and + 0.1 in turn;
    the centres 1.4, then 1.3 and 1.5 in turn (plus the constant). Bartlett's statistic is 0."""
    obs = []
    for g in range(1, 10):
        centre = 4 if g == 1 else 3 if g % 2 == 0 else 5
        for i in range(n):
            d = centre + (0 if i == 0 else -1 if i % 2 else 1)
            obs.append((str(Decimal(const) + Decimal(d) / 10), g, i % 2, 1))
    return obs


def near(base, spread, n, decimals, shift=0):
    step = Decimal(1).scaleb(-decimals)
    return [str(Decimal(base) + shift + step * rng.randint(-spread, spread)) for _ in range(n)]


DEVS = [["0.2", "0.4", "0.3", "0.5", "0.1"],
        ["0.5", "0.6", "0.4", "0.7", "0.5", "0.3", "0.6"],
        ["0.9", "0.7", "0.8", "0.8", "1.1", "0.6"],
        ["0.3", "0.1", "0.4", "0.2"]]

CASES = [
    ("const1e6", "", 9.0, with_constant("1000000", DEVS)),
    ("const1e12", "", 3.4, with_constant("1000000000000", DEVS)),
    ("const1e6_fw", "fw", 9.0, with_constant("1000000", DEVS)),
    ("const1e6_aw", "aw", 9.0, with_constant("1000000", DEVS)),
    ("design1e12", "", 3.4, design("1000000000000", 21)),
    # two groups of 24 around 107.868 with seven decimals
    ("silver", "", 9.0,
     [(y, g, i % 2, 1) for g, ys in enumerate([near("107.86815", 250, 24, 7),
                                                near("107.86815", 250, 24, 7, Decimal("0.000025"))], 1)
      for i, y in enumerate(ys)]),
    # five groups of five around 1.3
    ("near1.3", "", 12.0,
     [(y, g, i % 2, 1) for g in range(1, 6) for i, y in enumerate(near("1.3", 200, 5, 4, Decimal(g) / 1000))]),
]


def groups_of(obs, key, exact):
    cells = {}
    for o in obs:
        cells.setdefault(key(o), []).append((exact(o[0]), o[3]))
    return cells


def stats(vals, wt):
    """(W, mean, SS, n) of a list of (y, w): W the sum of the raw weights (the count without
    weights), SS = Σ w (y - mean)^2, n the number of observations."""
    wts = [Fraction(w) if wt else Fraction(1) for _, w in vals]
    W = sum(wts)
    mean = sum(w * y for (y, _), w in zip(vals, wts)) / W
    ss = sum(w * (y - mean) ** 2 for (y, _), w in zip(vals, wts))
    return W, mean, ss, len(vals)


def analysis(obs, wt, exact):
    """N, mss, rss, F and chi2bart, the values read by exact (a text to a rational)."""
    allw = [Fraction(o[3]) if wt else Fraction(1) for o in obs]
    wbar = sum(allw) / len(obs)   # analytic weights are normalised to mean 1
    cells = groups_of(obs, lambda o: o[1], exact)
    k = len(cells)
    N = sum(allw) if wt == "fw" else Fraction(len(obs))
    parts = {g: stats(v, wt) for g, v in cells.items()}
    Wt = sum(p[0] for p in parts.values())
    grand = sum(p[0] * p[1] for p in parts.values()) / Wt
    scale = Fraction(1) / wbar if wt == "aw" else Fraction(1)   # Σ ω (y - m)^2 with ω = w / w̄
    rss = sum(p[2] for p in parts.values()) * scale
    mss = sum(p[0] * (p[1] - grand) ** 2 for p in parts.values()) * scale
    F = (mss / (k - 1)) / (rss / (N - k))
    # Bartlett: a cell's observations are its sum of frequency weights, else its count
    m, Np, pooled, sumlog, suminv = 0, 0, Fraction(0), Decimal(0), Fraction(0)
    for g, p in parts.items():
        n = p[0] if wt == "fw" else p[3]
        s2 = p[2] * scale / (n - 1)
        m += 1
        Np += n
        pooled += (n - 1) * s2
        sumlog += dec(Fraction(n - 1)) * dec(s2).ln()
        suminv += Fraction(1) / (n - 1)
    sp2 = pooled / (Np - m)
    num = dec(Fraction(Np - m)) * dec(sp2).ln() - sumlog
    den = 1 + (suminv - Fraction(1) / (Np - m)) / (3 * (m - 1))
    chi2 = num / dec(den)
    if abs(chi2) < Decimal("1e-30"):   # equal variances: 0 up to the rounding of the logarithms
        chi2 = Decimal(0)
    return N, mss, rss, F, chi2


def summary(vals, wt, wbar):
    """mean, standard deviation and frequency of a summary-table cell."""
    W, mean, ss, n = stats(vals, wt)
    if wt == "fw":
        c, freq = W, W
    elif wt == "aw":
        c, freq = n, W
        ss = ss / wbar
        W = W / wbar
    else:
        c, freq = n, W
    v = ss / W
    if c >= 2:
        v = v * c / (c - 1)
    return mean, dec(v).sqrt(), freq


def dec(q):
    return Decimal(q.numerator) / Decimal(q.denominator)


def todec(x):
    return dec(x) if isinstance(x, Fraction) else Decimal(x)


def fmt(x):
    return "%.17g" % float(dec(x) if isinstance(x, Fraction) else x)


def lre(x, exact):
    """Correct significant digits; against an exact 0, the digits of the absolute error."""
    x, exact = Decimal(x), Decimal(exact)
    if x == exact:
        return 99
    return float(-(abs(x - exact) / (abs(exact) if exact else 1)).log10())


with open(os.path.join(here, "largeconst_reference.tsv"), "w") as f:
    f.write("# written by make_largeconst.py\n")
    for name, wt, digits, obs in CASES:
        exact = analysis(obs, wt, Fraction)
        stored = analysis(obs, wt, lambda s: Fraction(float(s)))
        allowed = [lre(todec(s), todec(e)) for s, e in zip(stored[1:], exact[1:])]
        print("%-12s the stored values allow %s digits of mss, rss, F, chi2bart"
              % (name, " ".join("%.1f" % a for a in allowed)))
        assert min(allowed[:3]) >= digits, name
        asked = ["%.1f" % min(12.0, a - 0.5) for a in allowed]
        row = ["case", name, wt] + asked + [fmt(x) for x in exact]
        for y, g, h, w in obs:
            row += [y, str(g), str(h), str(w)]
        f.write("\t".join(row) + "\n")
        allw = [Fraction(o[3]) if wt else Fraction(1) for o in obs]
        wbar = sum(allw) / len(obs)
        keyed = [((str(o[1]), ""), o) for o in obs] + [(("Total", ""), o) for o in obs]
        keyed += [((str(o[1]), str(o[2])), o) for o in obs] + [(("Total", str(o[2])), o) for o in obs]
        keyed += [((str(o[1]), "Total"), o) for o in obs] + [(("Total", "Total"), o) for o in obs]
        cells = {}
        for key, o in keyed:
            cells.setdefault(key, []).append((Fraction(float(o[0])), o[3]))
        for (r, c), vals in sorted(cells.items()):
            mean, sd, freq = summary(vals, wt, wbar)
            f.write("\t".join(["cell", name, wt, r, c, fmt(mean), fmt(sd), fmt(freq)]) + "\n")
