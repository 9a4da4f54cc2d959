#!/usr/bin/python3
"""Reference sums of the dynamic-panel cross-product commands, computed with numpy.

Writes, into tests/do/survival_panel/:
  xtabond_data.csv     a random balanced panel with holes in the sample marker and missing values
  xtabond.golden       the expected matrices and r(wHw), as `matrix input` / `scalar` lines

Run from the repository root: /usr/bin/python3 stats/survival_panel/testdata/make_xtabond_reference.py
The construction below restates the rules of the commands independently: instrument matrix Z_i
(one column per lagged-level entry, then the indmac and instmac variables), H with 1 on the
diagonal and -0.5 beside it, values 0 when missing and (where the rule says so) out of sample.
"""
import os

import numpy as np

OUT = os.path.join("tests", "do", "survival_panel")
rng = np.random.default_rng(20261217)

NPAN, TMAX, LAGS = 25, 7, 1
TMIN = LAGS + 2
NROWS = TMAX - LAGS - 1

n = NPAN * TMAX
pid = np.repeat(np.arange(1, NPAN + 1), TMAX)
tim = np.tile(np.arange(1, TMAX + 1), NPAN)
cols = {}
for name in ("y", "x", "z2", "w1", "w2", "e", "r1", "v"):
    cols[name] = np.round(rng.normal(size=n), 6)
touse = (rng.random(n) > 0.15).astype(int)
# Missing values: NaN here, an empty field in the file.
for name, frac in (("y", 0.05), ("x", 0.08), ("w1", 0.05), ("e", 0.08), ("r1", 0.05), ("v", 0.05)):
    cols[name][rng.random(n) < frac] = np.nan

# Entries of the lagged-level instruments: y at time t, lags 2 .. t-1 (the usual GMM set).
entries = [("y", t, l) for t in range(TMIN, TMAX + 1) for l in range(2, t)]
ind = ["x"]
inst = ["z2"]
wv = ["w1", "w2"]
N = len(entries) + len(ind) + len(inst)


def v0(a):
    return 0.0 if np.isnan(a) else a


def Zi(first):
    """Z_i of the panel whose first observation (0-based) is first."""
    Z = np.zeros((NROWS, N))
    for k, (var, t, l) in enumerate(entries):
        u = first + t - 1
        if touse[u] == 1:
            Z[t - LAGS - 2, k] = v0(cols[var][u - l])
    for c, var in enumerate(ind + inst):
        for t in range(TMIN, TMAX + 1):
            o = first + t - 1
            Z[t - LAGS - 2, len(entries) + c] = v0(cols[var][o]) if touse[o] == 1 else 0.0
    return Z


def Hmat(m):
    H = np.eye(m)
    for i in range(m - 1):
        H[i, i + 1] = H[i + 1, i] = -0.5
    return H


A = np.zeros((N, N)); ZW = np.zeros((N, len(wv))); ZY = np.zeros(N)
A2 = np.zeros((N, N)); hz = None; ZV = np.zeros(N)
WW = np.zeros(len(wv)); ZH = np.zeros(N); s = 0.0
WW1 = np.zeros(len(wv)); ZH1 = np.zeros(N); s1 = 0.0
H = Hmat(NROWS)
for p in range(NPAN):
    first = p * TMAX
    Z = Zi(first)
    obs = [first + t - 1 for t in range(TMIN, TMAX + 1)]
    ins = np.array([touse[o] == 1 for o in obs])
    # _xtzw
    y = np.array([v0(cols["y"][o]) if touse[o] == 1 else 0.0 for o in obs])
    W = np.array([[v0(cols[w][o]) if touse[o] == 1 else 0.0 for w in wv] for o in obs])
    ZY += Z.T @ y
    ZW += Z.T @ W
    A += Z.T @ H @ Z
    # _xta2
    e_all = np.array([v0(cols["e"][o]) for o in obs])
    hz = Z.T @ e_all
    A2 += np.outer(hz, hz)
    # _xtzv
    vv = np.array([v0(cols["v"][o]) if touse[o] == 1 else 0.0 for o in obs])
    ZV += Z.T @ vv
    # _xtwhw, without and with res1
    ec = e_all[ins]
    Zc = Z[ins]
    for m, w in enumerate(wv):
        a = sum(v0(cols[w][o]) * v0(cols["e"][o]) for o in obs if touse[o] == 1)
        WW[m] += a
        WW1[m] += a
    if len(ec):
        h = Hmat(len(ec)) @ ec
        s += ec @ h
        ZH += Zc.T @ h
        r1 = np.array([v0(cols["r1"][o]) for o in obs])[ins]
        q = r1 @ ec
        h1 = r1 * q
        s1 += ec @ h1
        ZH1 += Zc.T @ h1


def mat(name, M):
    M = np.atleast_2d(M)
    rows = [", ".join("%.17g" % x for x in r) for r in M]
    return "matrix input %s = (%s)\n" % (name, " \\ ".join(rows))


with open(os.path.join(OUT, "xtabond_data.csv"), "w") as f:
    f.write("id,t,touse," + ",".join(cols) + "\n")
    for i in range(n):
        vals = ["" if np.isnan(cols[c][i]) else "%.17g" % cols[c][i] for c in cols]
        f.write("%d,%d,%d,%s\n" % (pid[i], tim[i], touse[i], ",".join(vals)))

with open(os.path.join(OUT, "xtabond.golden"), "w") as f:
    f.write("* made by stats/survival_panel/testdata/make_xtabond_reference.py\n")
    f.write('global XT_ZV "%s"\n' % " ".join(e[0] for e in entries))
    f.write('global XT_TI "%s"\n' % " ".join(str(e[1]) for e in entries))
    f.write('global XT_LV "%s"\n' % " ".join(str(e[2]) for e in entries))
    f.write('global XT_NINST %d\n' % N)
    f.write('global XT_ZWORDS %d\n' % len(entries))
    for name, M in (("xA", A), ("xZW", ZW), ("xZY", ZY.reshape(-1, 1)), ("xA2", A2), ("xHZ", hz.reshape(1, -1)),
                    ("xZV", ZV.reshape(-1, 1)), ("xWW", WW.reshape(1, -1)), ("xZH", ZH.reshape(-1, 1)),
                    ("xWW1", WW1.reshape(1, -1)), ("xZH1", ZH1.reshape(-1, 1))):
        f.write(mat(name, M))
    f.write("scalar xS = %.17g\n" % s)
    f.write("scalar xS1 = %.17g\n" % s1)
