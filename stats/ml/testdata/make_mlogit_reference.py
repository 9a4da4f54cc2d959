# Reference values for _mlogit (tests/do/ml/ml12_mlogit_reference.do): statsmodels' MNLogit on
# the outcome yo of ml12_data.csv (made by make_ml12_reference.R) with x1 and x2, base outcome
# the smallest value (statsmodels' base); the robust and clustered variances are the sandwich of
# MNLogit's inverse Hessian and its observation scores, times N/(N-1) and G/(G-1).
# Usage: /usr/bin/python3 stats/ml/testdata/make_mlogit_reference.py
import numpy as np
import pandas as pd
import statsmodels.api as sm

out = "tests/do/ml"
d = pd.read_csv(f"{out}/ml12_data.csv")
X = np.column_stack([d.x1, d.x2, np.ones(len(d))])   # the constant last, as the estimator
y = d.yo.values
m = sm.MNLogit(y, X)
f = m.fit(method="newton", tol=1e-14, maxiter=200, disp=False)
P = np.asarray(f.params)           # (k, J-1): column per equation
b = P.T.reshape(-1)                # equation after equation
Hinv = np.linalg.inv(-m.hessian(b))
V = Hinv                           # statsmodels orders parameters equation after equation too
S = m.score_obs(b)
n = len(y)
Vr = Hinv @ (S.T @ S) @ Hinv * n / (n - 1)
g = d.g.values
groups = np.unique(g)
Sc = np.array([S[g == k].sum(axis=0) for k in groups])
G = len(groups)
Vc = Hinv @ (Sc.T @ Sc) @ Hinv * G / (G - 1)
# ll_0: the constants-only fit
f0 = sm.MNLogit(y, np.ones((n, 1))).fit(method="newton", tol=1e-14, disp=False)


def num(v):
    return ", ".join("%.17g" % x for x in v)


def mat(name, M):
    M = np.atleast_2d(M)
    return "matrix input %s = (%s)" % (name, " \\ ".join(num(r) for r in M))


lines = ["* made by stats/ml/testdata/make_mlogit_reference.py",
         mat("Mb", b), mat("MV", V), mat("MVr", Vr), mat("MVc", Vc),
         "scalar Mll = %.17g" % f.llf, "scalar Mll0 = %.17g" % f0.llf]
open(f"{out}/mlogit.golden", "w").write("\n".join(lines) + "\n")
