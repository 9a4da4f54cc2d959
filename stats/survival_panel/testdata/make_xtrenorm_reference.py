#!/usr/bin/python3
"""Random-effects likelihood references for _XTRENORM and _GetQuad, from a numpy/scipy replay.

Writes, into tests/do/survival_panel/:
  xtrenorm_data.csv     id, panel weight, offset, x1, x2 and one outcome per family
                        (intreg: lower and upper limits and a censoring code 1-4)
  xtrenorm.golden       per family the maximum-likelihood estimates, the inverse of the negated
                        Hessian and the log likelihood of the plain 12-point rule (linear
                        regression in closed form), and the starting vectors
  hermgauss.golden      numpy's hermgauss nodes and weights for n = 1, 2, 3, 12, 50, 100, 195

Run from the repository root: /usr/bin/python3 stats/survival_panel/testdata/make_xtrenorm_reference.py

The likelihood of panel i is L_i = sum_m W_m prod_t f_t(xb_t + shift a_m) / sqrt(pi), weighted by
the panel's weight w_i; shift = sqrt(2 rho/(1 - rho)) = sqrt(2) exp(theta/2) for the one-parameter
families (theta = _atanrho), sqrt(2) |sigma_u| for interval regression. The gradient is written
out here from the log-derivative of each f; the Hessian is a Richardson-extrapolated central
difference of that gradient; the estimates are polished by Newton steps until the gradient is
below 1e-10.
"""
import math
import os

import numpy as np
from numpy.polynomial.hermite import hermgauss
from scipy.special import expit, gammaln, log_ndtr, ndtr

OUT = os.path.join("tests", "do", "survival_panel")
rng = np.random.default_rng(14113)
NQ = 12
SQ2 = math.sqrt(2.0)
LN2PI = math.log(2 * math.pi)

# ---- data: 60 panels of 2 to 6 observations ----------------------------------------------------
npan = 60
T = rng.integers(2, 7, size=npan)
ids = np.repeat(np.arange(1, npan + 1), T)
n = ids.size
pw = np.repeat(rng.integers(1, 4, size=npan).astype(float), T)
off = np.round(rng.uniform(-0.2, 0.2, size=n), 4)
x1 = np.round(rng.normal(size=n), 4)
x2 = (rng.uniform(size=n) < 0.4).astype(float)
u = np.repeat(rng.normal(scale=0.8, size=npan), T)
eta = 0.3 + 0.5 * x1 - 0.7 * x2 + off + u
yprobit = (eta + rng.normal(size=n) > 0).astype(float)
ylogit = (eta + rng.logistic(size=n) > 0).astype(float)
ycll = (rng.uniform(size=n) < 1 - np.exp(-np.exp(eta - 0.5))).astype(float)
ypois = rng.poisson(np.exp(eta - 0.3)).astype(float)
yreg = np.round(eta + rng.normal(scale=0.6, size=n), 4)
ystar = np.round(eta + rng.normal(scale=0.6, size=n), 4)
ccode = rng.choice([1, 2, 3, 4], size=n, p=[0.4, 0.2, 0.2, 0.2])
ylo = np.where(ccode == 2, np.nan, np.where(ccode == 4, np.floor(ystar), ystar))
yhi = np.where(ccode == 3, np.nan, np.where(ccode == 4, np.floor(ystar) + 1, ystar))
ylo = np.where(ccode == 3, np.floor(ystar), ylo)
yhi = np.where(ccode == 2, np.ceil(ystar), yhi)

starts = np.r_[0, np.cumsum(T)]
X = np.column_stack([x1, x2, np.ones(n)])
a, W = hermgauss(NQ)
a, W = a[::-1], W[::-1]    # nodes decreasing, as the command stores them


def panel_sum(v):
    """Sums of the rows of v over each panel."""
    return np.add.reduceat(v, starts[:-1], axis=0)


def pw1():
    return pw[starts[:-1]]


# ---- one-parameter families: ln f and d ln f/dz at z (rows x nodes) ----------------------------
def k_probit(y, z):
    q = np.where(y[:, None] == 0, -1.0, 1.0)
    lf = log_ndtr(q * z)
    s = q * np.exp(-z * z / 2 - 0.5 * LN2PI - lf)
    return lf, s


def k_logit(y, z):
    q = np.where(y[:, None] == 0, -1.0, 1.0)
    return -np.logaddexp(0, -q * z), q * expit(-q * z)


def k_cloglog(y, z):
    ez = np.exp(z)
    pos = y[:, None] != 0
    F = -np.expm1(-ez)
    lf = np.where(pos, np.log(F), -ez)
    s = np.where(pos, np.exp(z - ez) / F, -ez)
    return lf, s


def k_poisson(y, z):
    ez = np.exp(z)
    return z * y[:, None] - ez - gammaln(y[:, None] + 1), y[:, None] - ez


def onepar(kern, y):
    def f(b):
        beta, th = b[:-1], b[-1]
        S = SQ2 * math.exp(th / 2)
        xb = X @ beta + off
        z = xb[:, None] + S * a[None, :]
        lf, s = kern(y, z)
        lp = panel_sum(lf)                       # panels x nodes
        P = W[None, :] * np.exp(lp)
        L = P.sum(axis=1)
        ll = float(np.sum(pw1() * np.log(L / math.sqrt(math.pi))))
        Dx = np.stack([panel_sum(s * X[:, [j]]) for j in range(X.shape[1])], axis=2)
        Dt = panel_sum(s) * (a[None, :] * S / 2)
        D = np.concatenate([Dx, Dt[:, :, None]], axis=2)
        g = np.einsum("i,im,imk->k", pw1() / L, P, D)
        return ll, g
    return f


# ---- interval regression ---------------------------------------------------------------------------
def intreg_f(b):
    beta, su, se = b[:-2], abs(b[-2]), abs(b[-1])
    xb = X @ beta + off
    eta_ = xb[:, None] + SQ2 * su * a[None, :]
    c = ccode[:, None]
    lo, hi = ylo[:, None], yhi[:, None]
    r1 = (lo - eta_) / se
    r2 = (hi - eta_) / se
    phi = lambda r: np.exp(-r * r / 2 - 0.5 * LN2PI)
    with np.errstate(invalid="ignore"):
        # point
        lf1 = -(r1 ** 2 + math.log(2 * math.pi * se * se)) / 2
        se1, ss1 = r1 / se, (r1 ** 2 - 1) / se
        # left-censored: Phi(r2)
        lf2 = log_ndtr(r2)
        l2 = np.exp(-r2 * r2 / 2 - 0.5 * LN2PI - lf2)
        se2, ss2 = -l2 / se, -l2 * r2 / se
        # right-censored: Phi(-r1)
        lf3 = log_ndtr(-r1)
        l3 = -np.exp(-r1 * r1 / 2 - 0.5 * LN2PI - lf3)
        se3, ss3 = -l3 / se, -l3 * r1 / se
        # interval
        D = np.where(r1 > 0, ndtr(-r1) - ndtr(-r2), ndtr(r2) - ndtr(r1))
        lf4 = np.log(D)
        se4 = -(phi(r2) - phi(r1)) / se / D
        ss4 = -(phi(r2) * r2 - phi(r1) * r1) / se / D
    pick = lambda v1, v2, v3, v4: np.where(c == 1, v1, np.where(c == 2, v2, np.where(c == 3, v3, v4)))
    lf, s, sse = pick(lf1, lf2, lf3, lf4), pick(se1, se2, se3, se4), pick(ss1, ss2, ss3, ss4)
    lp = panel_sum(lf)
    P = W[None, :] * np.exp(lp)
    L = P.sum(axis=1)
    ll = float(np.sum(pw1() * np.log(L / math.sqrt(math.pi))))
    Dx = np.stack([panel_sum(s * X[:, [j]]) for j in range(X.shape[1])], axis=2)
    Du = panel_sum(s) * (SQ2 * a[None, :]) * np.sign(b[-2] if b[-2] != 0 else 1)
    De = panel_sum(sse) * np.sign(b[-1] if b[-1] != 0 else 1)
    Dall = np.concatenate([Dx, Du[:, :, None], De[:, :, None]], axis=2)
    g = np.einsum("i,im,imk->k", pw1() / L, P, Dall)
    return ll, g


# ---- linear regression, closed form ------------------------------------------------------------------
def regress_f(b):
    beta, su, se = b[:-2], abs(b[-2]), abs(b[-1])
    e = yreg - (X @ beta + off)
    E1, E2 = panel_sum(e), panel_sum(e * e)
    Tn = T.astype(float)
    G = Tn * su * su + se * se
    ll_i = -0.5 * (E2 / se ** 2 - (su * su / G) * E1 ** 2 / se ** 2 + np.log(1 + Tn * su * su / se ** 2)
                   + Tn * np.log(2 * math.pi * se * se))
    w = pw1()
    ll = float(np.sum(w * ll_i))
    Xs = panel_sum(X)
    XE = panel_sum(X * e[:, None])
    gb = (XE - (su * su / G)[:, None] * E1[:, None] * Xs) / se ** 2
    gu = (su / G) * (E1 ** 2 / G - Tn)
    ge = E2 / se ** 3 - su * su * E1 ** 2 * se * (se * se + G) / (G * G * se ** 4) - se / G - (Tn - 1) / se
    g = np.concatenate([w @ gb, [np.sum(w * gu) * np.sign(b[-2]), np.sum(w * ge) * np.sign(b[-1])]])
    return ll, g


def hessian(f, b):
    k = b.size
    H = np.zeros((k, k))
    for j in range(k):
        h = 1e-4 * max(1.0, abs(b[j]))

        def d(hh):
            bp, bm = b.copy(), b.copy()
            bp[j] += hh
            bm[j] -= hh
            return (f(bp)[1] - f(bm)[1]) / (2 * hh)
        H[:, j] = (4 * d(h / 2) - d(h)) / 3
    return (H + H.T) / 2


def fit(f, b0):
    b = b0.astype(float).copy()
    for _ in range(200):
        ll, g = f(b)
        H = hessian(f, b)
        step = np.linalg.solve(-H, g)
        t = 1.0
        while f(b + t * step)[0] < ll - 1e-12 and t > 1e-8:
            t /= 2
        b = b + t * step
        if np.max(np.abs(g)) < 1e-10 and np.max(np.abs(step)) < 1e-12:
            break
    ll, g = f(b)
    assert np.max(np.abs(g)) < 1e-8, g
    V = np.linalg.inv(-hessian(f, b))
    return b, V, ll


def fmt(v):
    return repr(float(v))


def mat(name, M):
    M = np.atleast_2d(M)
    rows = [", ".join(fmt(v) for v in r) for r in M]
    return "matrix input %s = (%s)\n" % (name, " \\ ".join(rows))


families = [
    ("PR", "probit", onepar(k_probit, yprobit), np.array([0.5, -0.5, 0.3, 0.0])),
    ("LO", "logit", onepar(k_logit, ylogit), np.array([0.8, -1.0, 0.5, 0.5])),
    ("CL", "cloglog", onepar(k_cloglog, ycll), np.array([0.3, -0.5, -0.3, -0.5])),
    ("PO", "poisson", onepar(k_poisson, ypois), np.array([0.4, -0.6, 0.0, -0.5])),
    ("RE", "regress", regress_f, np.array([0.4, -0.6, 0.3, 0.7, 0.6])),
    ("IR", "intreg", intreg_f, np.array([0.4, -0.6, 0.3, 0.7, 0.6])),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "xtrenorm_data.csv"), "w") as fh:
        fh.write("id,pw,off,x1,x2,yprobit,ylogit,ycll,ypois,yreg,ylo,yhi,ccode\n")
        for i in range(n):
            cells = [ids[i], pw[i], off[i], x1[i], x2[i], yprobit[i], ylogit[i], ycll[i], ypois[i], yreg[i],
                     ylo[i], yhi[i], ccode[i]]
            fh.write(",".join("" if (isinstance(c, float) and math.isnan(c)) else repr(float(c)) if
                              isinstance(c, (float, np.floating)) else str(c) for c in cells) + "\n")
    with open(os.path.join(OUT, "xtrenorm.golden"), "w") as fh:
        fh.write("* made by stats/survival_panel/testdata/make_xtrenorm_reference.py\n")
        for tag, fam, f, b0 in families:
            b, V, ll = fit(f, b0)
            fh.write("* %s\n" % fam)
            fh.write(mat(tag + "s", b0))
            fh.write(mat(tag + "b", b))
            fh.write(mat(tag + "V", V))
            fh.write("scalar %sll = %s\n" % (tag, fmt(ll)))
    with open(os.path.join(OUT, "hermgauss.golden"), "w") as fh:
        fh.write("* made by stats/survival_panel/testdata/make_xtrenorm_reference.py\n")
        for q in (1, 2, 3, 12, 50, 100, 195):
            x, w = hermgauss(q)
            fh.write(mat("HA%d" % q, x[::-1]))
            fh.write(mat("HW%d" % q, w[::-1]))


if __name__ == "__main__":
    main()
