#!/usr/bin/python3
"""Writes factor_reference.tsv, the reference of the factor-analysis tests (run from any folder;
needs numpy and R with the package psych; the tests themselves need neither).

Rows (tab-separated, numbers as hexadecimal floats so nothing is lost in the text):
  data <name> <N> <p> <N*p values, observation by observation>
  fit  <data> <oracle> <options> <tol> <k> Ev <p values> Ld <p*k values, row by row> Psi <p values or ->
       factor_cmd8 x1-xp, <options> must leave "Ev", "Ld" and "Psi" so (columns: sign free;
       Ev of ml: the k factor variances then missing, written as "." ).
  rot  <data> <oracle> <fit options> <rotate options> <tol> <m> L <p*m values>
       rotate_cmd8, <rotate options> after that fit must leave "L" so (columns: order and
       sign free).
  rmat <oracle> <r> <c> <options> <tol> X <r*c values> L <r*c values>
       _rotate_mat X R T, <options> must give R (columns: order and sign free).

Oracles: "numpy" is a replay of the principal methods in numpy (correlation matrix, squared
multiple correlations, symmetric eigen decompositions, communality re-substitution); "factanal"
is R's factanal on the correlation matrix; "psych" is psych::fa(fm = "pa") iterated to a tight
tolerance; "varimax" is R's stats::varimax(eps = 1e-14) (normalize = TRUE for horst), and
"promax" R's varimax followed by the promax step written out in R: target L * |L|^(power - 1)
from the varimax loadings (row-normalised ones under horst, as the rotation forms its target
before it undoes the normalisation), U = lm.fit(L, target), columns of U scaled by the square
roots of diag((U'U)^-1)."""
import os
import subprocess
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def hx(v):
    return "." if v is None or not np.isfinite(v) else float(v).hex()


def dataset(name, N, loadings, seed):
    rng = np.random.default_rng(seed)
    L = np.array(loadings, dtype=float)
    p, k = L.shape
    f = rng.standard_normal((N, k))
    u = np.sqrt(np.maximum(1 - (L ** 2).sum(axis=1), 0.05))
    x = f @ L.T + rng.standard_normal((N, p)) * u
    x = np.round(x * 1000) / 1000 + 10
    return name, x


def corr(x):
    return np.corrcoef(x, rowvar=False)


def eig_desc(s):
    w, v = np.linalg.eigh(s)
    order = np.argsort(-w, kind="stable")
    w, v = w[order], v[:, order]
    for j in range(v.shape[1]):
        if v[:, j].sum() < 0:
            v[:, j] = -v[:, j]
    return w, v


def replay(x, method, factors=None, citerate=-1, mineigen=None):
    """The principal methods as the factor command runs them."""
    R = corr(x)
    p = R.shape[0]
    nf = factors if factors else p
    thr = 5e-6 if method != "pcf" else 1.0
    if mineigen is not None and mineigen >= 5e-6:
        thr = mineigen
    psi = np.zeros(p)
    W = R.copy()
    if method in ("pf", "ipf"):
        psi = 1 / np.diag(np.linalg.inv(R))
        np.fill_diagonal(W, 1 - psi)
    resub = 0
    while True:
        w, v = eig_desc(W)
        t = min(nf, int((w > thr).sum()))
        if method == "pc":
            return w, v[:, :t], None
        L = v[:, :t] * np.sqrt(w[:t])
        h = (L ** 2).sum(axis=1)
        D = ((1 - psi - h) ** 2).sum()
        psi = 1 - h
        if method in ("pf", "pcf"):
            return w, L, psi
        if (citerate == -1 and D < 1e-8) or (citerate >= 0 and resub >= citerate):
            return w, L, psi
        psi = np.maximum(psi, 0)
        W = R.copy()
        np.fill_diagonal(W, 1 - psi)
        resub += 1


def rscript(code):
    with tempfile.NamedTemporaryFile("w", suffix=".R", delete=False) as f:
        f.write(code)
        name = f.name
    try:
        out = subprocess.run(["Rscript", "--vanilla", name], check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(name)
    return [float(t) for t in out.split()]


def rmat(m):
    m = np.atleast_2d(m)
    vals = ",".join(repr(float(v)) for v in m.flatten())
    return f"matrix(c({vals}), nrow={m.shape[0]}, byrow=TRUE)"


def factanal(x, k):
    R = corr(x)
    code = f"""
R <- {rmat(R)}
f <- factanal(covmat = R, factors = {k}, n.obs = {x.shape[0]}, rotation = "none",
              control = list(nstart = 1, lower = 0.005, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
cat(sprintf("%.17g", f$uniquenesses), sprintf("%.17g", t(unclass(f$loadings))))
"""
    v = rscript(code)
    p = R.shape[0]
    return np.array(v[:p]), np.array(v[p:]).reshape(p, k)


def psych_pa(x, k):
    R = corr(x)
    code = f"""
suppressMessages(library(psych))
R <- {rmat(R)}
f <- fa(R, nfactors = {k}, n.obs = {x.shape[0]}, fm = "pa", rotate = "none", min.err = 1e-14, max.iter = 100000,
        warnings = FALSE)
cat(sprintf("%.17g", f$uniquenesses), sprintf("%.17g", t(unclass(f$loadings))))
"""
    v = rscript(code)
    p = R.shape[0]
    return np.array(v[:p]), np.array(v[p:]).reshape(p, k)


def r_rotate(L, kind, horst, power=3):
    p, m = L.shape
    code = f"""
x <- {rmat(L)}
v <- varimax(x, normalize = {"TRUE" if horst else "FALSE"}, eps = 1e-14)
z <- unclass(v$loadings)
if ("{kind}" == "promax") {{
  w <- if ({"TRUE" if horst else "FALSE"}) sqrt(rowSums(x^2)) else rep(1, nrow(x))
  zn <- z / w
  Q <- zn * abs(zn)^({power} - 1)
  U <- lm.fit(z, Q)$coefficients
  d <- diag(solve(t(U) %*% U))
  U <- U %*% diag(sqrt(d), nrow = length(d))
  z <- z %*% U
}}
cat(sprintf("%.17g", t(z)))
"""
    return np.array(rscript(code)).reshape(p, m)


def main():
    sets = [
        dataset("two", 300, [[.8, .1], [.7, .2], [.75, 0], [.1, .8], [.2, .65], [0, .7]], 11),
        dataset("three", 400, [[.8, .1, 0], [.7, .2, .1], [.75, 0, .2], [.1, .8, 0], [.2, .65, .1],
                               [0, .7, .2], [.1, 0, .8], [0, .2, .7], [.2, .1, .6]], 12),
    ]
    rows = []
    for name, x in sets:
        N, p = x.shape
        rows.append(["data", name, str(N), str(p)] + [hx(v) for v in x.flatten()])
    data = dict(sets)

    def fitrow(name, oracle, opts, tol, ev, L, psi):
        p, k = L.shape
        r = ["fit", name, oracle, opts, repr(tol), str(k), "Ev"] + [hx(v) for v in ev]
        r += ["Ld"] + [hx(v) for v in L.flatten()]
        r += ["Psi"] + ([hx(v) for v in psi] if psi is not None else ["-"])
        rows.append(r)

    for name in ("two", "three"):
        x = data[name]
        p = x.shape[1]
        k = 2 if name == "two" else 3
        for method, opts, kw in [
            ("pc", "pc", {}),
            ("pc", f"pc factors({k})", {"factors": k}),
            ("pcf", "pcf", {}),
            ("pcf", "pcf mineigen(0.5)", {"mineigen": 0.5}),
            ("pf", "pf", {}),
            ("pf", f"factors({k})", {"factors": k}),
            ("ipf", f"ipf factors({k}) citerate(0)", {"factors": k, "citerate": 0}),
            ("ipf", f"ipf factors({k}) citerate(7)", {"factors": k, "citerate": 7}),
            ("ipf", f"ipf factors({k})", {"factors": k}),
        ]:
            w, L, psi = replay(x, method, **kw)
            fitrow(name, "numpy", opts, 1e-10, w, L, psi)
        # ML: R's factanal
        u, L = factanal(x, k)
        ev = [float((L[:, j] ** 2).sum()) for j in range(k)] + [None] * (p - k)
        fitrow(name, "factanal", f"ml factors({k}) nolog", 1e-5, ev, L, u)
        # converged ipf: psych's principal axes, against many re-substitutions and the default stop
        u, L = psych_pa(x, k)
        w, _, _ = replay(x, "ipf", factors=k, citerate=3000)
        fitrow(name, "psych", f"ipf factors({k}) citerate(3000)", 1e-8, w, L, u)
        fitrow(name, "psych", f"ipf factors({k})", 5e-3, w, L, u)
        # rotations of the principal-factor loadings
        _, Lpf, _ = replay(x, "pf", factors=k)
        for kind in ("varimax", "promax"):
            for horst in (False, True):
                for power in ((3,) if kind == "varimax" else (3, 4)):
                    ropt = kind if kind == "varimax" else (f"promax({power})" if power != 3 else "promax")
                    if horst:
                        ropt += " horst"
                    ropt += " ltolerance(1e-14)"
                    z = r_rotate(Lpf, kind, horst, power)
                    rows.append(["rot", name, kind, f"factors({k})", ropt, "1e-6", str(k), "L"] +
                                [hx(v) for v in z.flatten()])
    # user matrices for _rotate_mat
    mats = [np.array([[.8, .3], [.7, .4], [.2, .9]]),
            np.array([[.7, .2, .1], [.6, .3, .2], [.1, .8, .2], [.2, .7, .1], [.1, .2, .9], [.3, .1, .6],
                      [.5, .5, .1]]),
            np.array([[.9, .1, .1, .1], [.8, .2, .1, .3], [.1, .9, .2, .1], [.2, .8, .1, .1], [.1, .1, .85, .2],
                      [.3, .2, .7, .1], [.1, .2, .1, .9], [.2, .1, .3, .75], [.4, .4, .4, .4]])]
    for X in mats:
        r, c = X.shape
        for kind, horst in (("varimax", False), ("varimax", True), ("promax", False), ("promax", True)):
            opt = kind + (" horst" if horst else "") + " ltolerance(1e-14)"
            z = r_rotate(X, kind, horst)
            rows.append(["rmat", kind, str(r), str(c), opt, "1e-6", "X"] + [hx(v) for v in X.flatten()] +
                        ["L"] + [hx(v) for v in z.flatten()])
    with open(os.path.join(HERE, "factor_reference.tsv"), "w") as f:
        f.write("# made by make_factor_reference.py; see its docstring for the rows\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
