#!/usr/bin/python3
"""References for _XTLLCalc and _GetAdap, from a numpy/scipy replay.

Writes, into tests/do/survival_panel/:
  xtllcalc_data.csv    id, panel weight w, log offset lf, offset off, x1, x2, one outcome per
                       family (intreg: lower and upper limits and a censoring code 1-4), the
                       adapted rule's scale s and location h per panel (some panels at s = 1,
                       h = 0, the plain rule), a linear predictor per family (xb_<fam>), and the
                       expected lnf() variable of both forms: 0 within a panel, the running total
                       at its last observation (ll2_<fam> current form, ll1_<fam> older form)
  xtllcalc.golden      the coefficient vector of each family, and per family and panel the mode
                       and scale of the panel's integrand as scipy finds them (_GetAdap), and the
                       posterior mean and sd of the effect (what madapt's moment matching aims at)

Run from the repository root: /usr/bin/python3 stats/survival_panel/testdata/make_xtllcalc_reference.py

A panel's log likelihood, current form (rule adapted with scale s and location h):
  u_j = sqrt(2) s a_j + h, D_j = sum_t l_t(xb_t + u_j), E_j = exp(D_j - F),
  G_j = exp(-u_j^2/(2 su^2)) s w_j exp(a_j^2) E_j / (sqrt(pi) su),  lnf += w (ln sum_j G_j + F);
older form (plain rule): u_j = t a_j, t = sqrt(2 rho/(1 - rho)), rho = e/(e + 1), e = exp(theta),
  lnf += w (ln(sum_j w_j E_j / sqrt(pi)) + F). The current form at s = 1, h = 0 is the older form.
su = exp(theta/2) for logit, probit, cloglog and poisson (theta the last coefficient); for intreg
su = |b[n]| and se = |b[n+1]|.
"""
import math
import os

import numpy as np
from numpy.polynomial.hermite import hermgauss
from scipy.optimize import minimize_scalar
from scipy.special import gammaln, log_ndtr, ndtr

OUT = os.path.join("tests", "do", "survival_panel")
rng = np.random.default_rng(14120)
NQ = 12
LN2PI = math.log(2 * math.pi)

npan = 30
T = rng.integers(1, 7, size=npan)
T[0] = 1                        # a panel of one observation
ids = np.repeat(np.arange(1, npan + 1), T)
n = ids.size
starts = np.r_[0, np.cumsum(T)]
pw = np.repeat(rng.integers(1, 4, size=npan).astype(float), T)
lf = np.repeat(np.round(-0.7 * T + rng.uniform(-0.5, 0.5, size=npan), 4), T)
off = np.round(rng.uniform(-0.2, 0.2, size=n), 4)
x1 = np.round(rng.normal(size=n), 4)
x2 = (rng.uniform(size=n) < 0.4).astype(float)
u = np.repeat(rng.normal(scale=0.9, size=npan), T)
eta = 0.2 + 0.5 * x1 - 0.6 * x2 + off + u
y = {
    "probit": (eta + rng.normal(size=n) > 0).astype(float),
    "logit": (eta + rng.logistic(size=n) > 0).astype(float),
    "cloglog": (rng.uniform(size=n) < 1 - np.exp(-np.exp(eta - 0.5))).astype(float),
    "poisson": rng.poisson(np.exp(eta - 0.3)).astype(float),
}
ystar = np.round(eta + rng.normal(scale=0.6, size=n), 4)
ccode = rng.choice([1, 2, 3, 4], size=n, p=[0.4, 0.2, 0.2, 0.2])
ylo = np.where(ccode == 4, np.floor(ystar), ystar)
yhi = np.where(ccode == 4, np.floor(ystar) + 1, ystar)
ylo = np.where(ccode == 2, np.nan, np.where(ccode == 3, np.floor(ystar), ylo))
yhi = np.where(ccode == 3, np.nan, np.where(ccode == 2, np.ceil(ystar), yhi))
s_p = np.round(rng.uniform(0.4, 1.3, size=npan), 4)
h_p = np.round(rng.uniform(-1.2, 1.2, size=npan), 4)
s_p[[3, 11]] = 1.0             # the plain rule's place: handed to the older form
h_p[[3, 11]] = 0.0
s_o = np.repeat(s_p, T)
h_o = np.repeat(h_p, T)

FAMS = ["logit", "probit", "cloglog", "poisson", "intreg"]
B = {
    "logit": [0.45, -0.55, 0.15, -0.3],
    "probit": [0.3, -0.35, 0.1, -0.8],
    "cloglog": [0.4, -0.5, -0.4, -0.5],
    "poisson": [0.45, -0.6, -0.1, -0.6],
    "intreg": [0.5, -0.6, 0.2, 0.85, 0.6],
}
X = np.column_stack([x1, x2, np.ones(n)])
a, W = hermgauss(NQ)
a, W = a[::-1], W[::-1]         # nodes decreasing, as the command's rule


def xb_of(f):
    b = B[f]
    return ((off + b[0] * x1) + b[1] * x2) + b[2]


def ell(f, z, rows):
    """l_t(z) for the rows (z: rows x nodes or rows)."""
    if z.ndim == 1:
        z = z[:, None]
    if f == "intreg":
        se = abs(B[f][4])
        lo = ylo[rows][:, None]
        hi = yhi[rows][:, None]
        c = ccode[rows][:, None]
        with np.errstate(invalid="ignore"):
            z1 = (lo - z) / se
            z2 = (hi - z) / se
            pt = -0.5 * (z1 * z1 + math.log(2 * math.pi * se * se))
            left = log_ndtr(z2)
            right = log_ndtr(-z1)
            d = np.where(z1 > 0, ndtr(-z1) - ndtr(-z2), ndtr(z2) - ndtr(z1))
            with np.errstate(divide="ignore"):
                inter = np.log(d)
        return np.where(c == 1, pt, np.where(c == 2, left, np.where(c == 3, right, inter)))
    yy = y[f][rows][:, None]
    q = np.where(yy == 0, -1.0, 1.0)
    if f == "probit":
        return log_ndtr(q * z)
    if f == "logit":
        return -np.logaddexp(0.0, -q * z)
    if f == "cloglog":
        ez = np.exp(z)
        return np.where(q == 1, np.log(-np.expm1(-ez)), -ez)
    return yy * z - np.exp(z) - gammaln(yy + 1)


def sigmas(f):
    b = B[f]
    if f == "intreg":
        return abs(b[3])
    return math.sqrt(math.exp(b[3]))


def panel_ll(f, i, xb, current):
    rows = np.arange(starts[i], starts[i + 1])
    w = pw[starts[i]]
    F = lf[starts[i]]
    s, h = s_p[i], h_p[i]
    b = B[f]
    if current and not (s == 1 and h == 0):
        su = sigmas(f)
        uj = a * math.sqrt(2) * s + h
        D = ell(f, xb[rows][:, None] + uj[None, :], rows).sum(axis=0)
        E = np.exp(D - F)
        G = np.exp(-uj * uj / (su * 2 * su)) * s * W * np.exp(a * a) * E / (math.sqrt(math.pi) * su)
        return w * (math.log(G.sum()) + F)
    if f == "intreg":
        t = math.sqrt(2) * abs(b[3])
    else:
        e = math.exp(b[3])
        rho = e / (e + 1)
        t = math.sqrt(rho * 2 / (1 - rho))
    uj = t * a
    D = ell(f, xb[rows][:, None] + uj[None, :], rows).sum(axis=0)
    E = np.exp(D - F)
    return w * (math.log((W * E).sum() / math.sqrt(math.pi)) + F)


def lnf_column(f, xb, current):
    col = np.zeros(n)
    total = 0.0
    for i in range(npan):
        total += panel_ll(f, i, xb, current)
        col[starts[i + 1] - 1] = total
    return col


# ---- the integrand of _GetAdap: ln f(a) = S(a) - F - a^2/(2 su^2) - ln(sqrt(2 pi) su) -----------
def logf_int(f, i, xb, av):
    """av: a scalar or an array of effects."""
    rows = np.arange(starts[i], starts[i + 1])
    su = sigmas(f)
    av = np.atleast_1d(np.asarray(av, dtype=float))
    with np.errstate(divide="ignore"):
        S = ell(f, xb[rows][:, None] + av[None, :], rows).sum(axis=0)
    v = S - av * av / (2 * su * su)
    return v if v.size > 1 else float(v[0])


def mode_scale(f, i, xb):
    res = minimize_scalar(lambda av: -logf_int(f, i, xb, av), bracket=(-1, 1), tol=1e-14)
    m = res.x
    # (ln f)'' at the mode by a Richardson-extrapolated central difference
    def d2(hh):
        return (logf_int(f, i, xb, m + hh) - 2 * logf_int(f, i, xb, m) + logf_int(f, i, xb, m - hh)) / (hh * hh)
    c = (4 * d2(1e-3) - d2(2e-3)) / 3
    return m, math.sqrt(-1 / c)


def posterior(f, i, xb):
    """Posterior mean and sd of the effect by a fine grid around the mode."""
    m, sc = mode_scale(f, i, xb)
    grid = np.linspace(m - 12 * sc, m + 12 * sc, 20001)
    lv = logf_int(f, i, xb, grid)
    p = np.exp(lv - lv.max())
    p /= p.sum()
    mu = (grid * p).sum()
    return mu, math.sqrt(((grid - mu) ** 2 * p).sum())


def fmt(v):
    return repr(float(v))


def main():
    cols = {}
    for f in FAMS:
        xb = xb_of(f)
        cols["xb_" + f] = xb
        cols["ll2_" + f] = lnf_column(f, xb, True)
        cols["ll1_" + f] = lnf_column(f, xb, False)
    head = ["id", "w", "lf", "off", "x1", "x2", "ylogit", "yprobit", "ycll", "ypois", "ylo", "yhi", "ccode", "s", "h"]
    base = [ids, pw, lf, off, x1, x2, y["logit"], y["probit"], y["cloglog"], y["poisson"], ylo, yhi, ccode, s_o, h_o]
    names = head + list(cols)
    data = base + list(cols.values())
    with open(os.path.join(OUT, "xtllcalc_data.csv"), "w") as fh:
        fh.write(",".join(names) + "\n")
        for r in range(n):
            fh.write(",".join("" if math.isnan(float(c[r])) else fmt(c[r]) for c in data) + "\n")
    tags = {"logit": "LO", "probit": "PR", "cloglog": "CL", "poisson": "PO", "intreg": "IR"}
    with open(os.path.join(OUT, "xtllcalc.golden"), "w") as fh:
        fh.write("* made by stats/survival_panel/testdata/make_xtllcalc_reference.py\n")
        for f in FAMS:
            t = tags[f]
            fh.write("matrix input %sb = (%s)\n" % (t, ", ".join(fmt(v) for v in B[f])))
            xb = xb_of(f)
            ms = [mode_scale(f, i, xb) for i in range(npan)]
            post = [posterior(f, i, xb) for i in range(npan)]
            fh.write("matrix input %smode = (%s)\n" % (t, ", ".join(fmt(m) for m, _ in ms)))
            fh.write("matrix input %sscale = (%s)\n" % (t, ", ".join(fmt(s) for _, s in ms)))
            fh.write("matrix input %spmean = (%s)\n" % (t, ", ".join(fmt(m) for m, _ in post)))
            fh.write("matrix input %spsd = (%s)\n" % (t, ", ".join(fmt(s) for _, s in post)))


if __name__ == "__main__":
    main()
