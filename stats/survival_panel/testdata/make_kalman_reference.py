#!/usr/bin/python3
"""Kalman filter references from statsmodels' KalmanFilter, and a numpy loop for _byobs.

Writes, into tests/do/survival_panel/:
  kalman_data.csv     t (with gaps), y (some missing), x (one missing)
  kalman.golden       model matrices, per-observation yhat / MSE / log-likelihood term, final state
  byobs.golden        the recursions of the _byobs test, from a plain loop

Run from the repository root: /usr/bin/python3 stats/survival_panel/testdata/make_kalman_reference.py
The filter runs on the full time grid, with NaN rows where the dataset has no observation (a gap)
or y is missing; a missing exogenous value makes the observation a NaN row as well (no update).
Without p0 the given state gets 1 + primeiter prediction steps before the first observation, with
p0 primeiter steps. stateonly is the same filter with every row NaN, its log-likelihood terms
formed from the forecasts and the data.
"""
import math
import os

import numpy as np
from statsmodels.tsa.statespace.kalman_filter import KalmanFilter

OUT = os.path.join("tests", "do", "survival_panel")
rng = np.random.default_rng(20261217)

# Times 1..40 with gaps; y missing at two observations, x missing at one.
times = [t for t in range(1, 41) if t not in (4, 9, 10, 11, 23, 30, 31)]
nobs = len(times)
x = np.round(rng.normal(size=nobs), 6)
y = np.round(np.cumsum(rng.normal(size=nobs)) + 0.5 * x, 6)
y[[5, 20]] = np.nan
x[12] = np.nan
LN2PI = math.log(2 * math.pi)


def run(F, Q, H, R, xi, P, coef_cons, coef_x, primeiter=0, p0=False, stateonly=False):
    r = F.shape[0]
    xi, P = xi.copy(), P.copy()
    for _ in range(primeiter + (0 if p0 else 1)):
        xi, P = F @ xi, F @ P @ F.T + Q
    t0 = times[0]
    grid = times[-1] - t0 + 1
    endog = np.full(grid, np.nan)
    d = np.zeros(grid)
    usable = np.zeros(nobs, dtype=bool)
    for i, t in enumerate(times):
        ex = coef_cons + (coef_x * x[i] if coef_x != 0 else 0.0)
        if coef_x != 0 and np.isnan(x[i]):
            continue
        d[t - t0] = ex
        if not np.isnan(y[i]):
            usable[i] = True
            if not stateonly:
                endog[t - t0] = y[i]
    kf = KalmanFilter(k_endog=1, k_states=r, initialization="known", initial_state=xi.ravel(),
                      initial_state_cov=P)
    kf.bind(endog.reshape(-1, 1))
    kf["design"] = H.T
    kf["obs_cov"] = R
    kf["transition"] = F
    kf["selection"] = np.eye(r)
    kf["state_cov"] = Q
    kf["obs_intercept"] = d.reshape(1, -1)
    res = kf.filter()
    rows = []
    for i, t in enumerate(times):
        k = t - t0
        yhat = res.forecasts[0, k] if (coef_x == 0 or not np.isnan(x[i])) else np.nan
        mse = res.forecasts_error_cov[0, 0, k]
        if usable[i]:
            e = y[i] - yhat
            ll = -(math.log(mse) + LN2PI + e * e / mse) / 2
        else:
            ll = 0.0
        rows.append((yhat, mse, ll))
    return np.array(rows), res.filtered_state[:, -1], res.filtered_state_cov[:, :, -1]


def mat(name, M):
    M = np.atleast_2d(M)
    rows = [", ".join("." if np.isnan(v) else "%.17g" % v for v in r) for r in M]
    return "matrix input %s = (%s)\n" % (name, " \\ ".join(rows))


lines = ["* made by stats/survival_panel/testdata/make_kalman_reference.py\n"]
# Local level with a constant and x.
LL = dict(F=np.array([[1.0]]), Q=np.array([[0.5]]), H=np.array([[1.0]]), R=np.array([[0.8]]),
          xi=np.array([[0.3]]), P=np.array([[2.0]]))
# AR(2) in companion form.
AR = dict(F=np.array([[0.6, 0.25], [1.0, 0.0]]), Q=np.array([[0.7, 0.0], [0.0, 0.0]]), H=np.array([[1.0], [0.0]]),
          R=np.array([[0.25]]), xi=np.array([[0.1], [-0.2]]), P=np.array([[1.5, 0.3], [0.3, 1.0]]))
for tag, m in (("LL", LL), ("AR", AR)):
    for k in ("F", "Q", "H", "R", "xi", "P"):
        lines.append(mat("%s%s" % (tag, k), m[k]))
cases = [
    ("K1", LL, dict(coef_cons=0.2, coef_x=0.7)),
    ("K2", LL, dict(coef_cons=0.2, coef_x=0.7, p0=True)),
    ("K3", AR, dict(coef_cons=0.0, coef_x=0.4, primeiter=2)),
    ("K4", AR, dict(coef_cons=0.1, coef_x=0.0, stateonly=True)),
]
for name, m, kw in cases:
    rows, xi, P = run(m["F"], m["Q"], m["H"], m["R"], m["xi"], m["P"], **kw)
    lines += [mat(name, rows), mat(name + "xi", xi.reshape(-1, 1)), mat(name + "P", P)]

with open(os.path.join(OUT, "kalman.golden"), "w") as f:
    f.writelines(lines)
with open(os.path.join(OUT, "kalman_data.csv"), "w") as f:
    f.write("t,y,x\n")
    for i, t in enumerate(times):
        f.write("%d,%s,%s\n" % (t, "" if np.isnan(y[i]) else "%.17g" % y[i], "" if np.isnan(x[i]) else "%.17g" % x[i]))

# ---- _byobs: y(t) = 0.5 y(t-1) + 0.3 x(t) + 1 for t > 1, y(1) = x(1); s = 2 x + y(t-1) (L.y) + 1
n = 30
bx = np.round(rng.normal(size=n), 6)
by = np.zeros(n)
bs = np.full(n, np.nan)
for i in range(n):
    by[i] = bx[i] if i == 0 else 0.5 * by[i - 1] + 0.3 * bx[i] + 1
    if i > 0:
        bs[i] = 2 * bx[i] + by[i - 1] + 1
with open(os.path.join(OUT, "byobs.golden"), "w") as f:
    f.write("* made by stats/survival_panel/testdata/make_kalman_reference.py\n")
    f.write(mat("BX", bx.reshape(-1, 1)))
    f.write(mat("BY", by.reshape(-1, 1)))
    f.write(mat("BS", bs.reshape(-1, 1)))
