#!/usr/bin/python3
"""Closed forms of the VAR standard-error sums, computed with numpy.

Writes, into tests/do/survival_panel/:
  varstd.golden     input matrices and the expected results as `matrix input` lines
  varstd_data.csv   the regressors and sample marker of the _varfstd sum

Run from the repository root: /usr/bin/python3 stats/survival_panel/testdata/make_varstd_reference.py
  _fevdstd: after calls for horizons s = 0..S in order (running sums starting at zero),
    MSE_j = sum_i e_j Phi_i Sigma_u Phi_i' e_j',  omega(j,k) = sum_i (e_j Theta_i e_k')^2 / MSE_j,
    theta_i = e_j Phi_i P e_k', T = sum_i theta_i^2,
    d    = 2/MSE^2 (MSE sum_i theta_i (e_k P' kron e_j) G_i - T sum_i (e_j Phi_i Sigma_u kron e_j) G_i),
    dbar = 1/MSE^2 (2 MSE sum_i theta_i (e_k kron e_j Phi_i) H - T sum_i (e_j Phi_i kron e_j Phi_i) D),
    var omega(j,k) = d V2 d' + dbar Sigma_sigma dbar'.
  _sfevdstd: out(j,i) = sum_m sum_k z_m[idx] (G_m V2 G_k' + (S kron J A_m J') S0 (S kron J A_k J')') z_k[idx]',
    idx = (i-1) n + j.
  _varfstd: omh = sum_t Q_t V Q_t', Q_t = sum_l (z_t B_(step-1-l)) kron Theta_l, over the marked
    observations (the last one included), missing regressor values counting as 0.
"""
import os

import numpy as np

OUT = os.path.join("tests", "do", "survival_panel")
rng = np.random.default_rng(1217)


def spd(m):
    a = rng.normal(size=(m, m))
    return np.round(a @ a.T / m + np.eye(m), 6)


def rnd(*shape):
    return np.round(rng.normal(size=shape), 6)


def mat(name, M):
    M = np.atleast_2d(M)
    rows = [", ".join("%.17g" % x for x in r) for r in M]
    return "matrix input %s = (%s)\n" % (name, " \\ ".join(rows))


lines = ["* made by stats/survival_panel/testdata/make_varstd_reference.py\n"]

# ---- _fevdstd ---------------------------------------------------------------------------------
n, p, q, S = 2, 8, 3, 4
Phi = [rnd(n, n) for _ in range(S + 1)]
G = [rnd(n * n, p) for _ in range(S + 1)]
Th = [rnd(n, n) for _ in range(S + 1)]
Su, P, V2, Ss = spd(n), rnd(n, n), spd(p), spd(q)
D, H = rnd(n * n, q), rnd(n * n, q)
E = np.eye(n)
for i in range(S + 1):
    lines += [mat("F%d" % i, Phi[i]), mat("G%d" % i, G[i]), mat("TH%d" % i, Th[i])]
for j in range(n):
    lines.append(mat("E%d" % (j + 1), E[j]))
lines += [mat("SU", Su), mat("PP", P), mat("VV2", V2), mat("SS", Ss), mat("DD", D), mat("HH", H)]
for s in range(S + 1):
    mse = np.zeros(n)
    om, err = np.zeros((n, n)), np.zeros((n, n))
    z3, z6 = np.zeros((n, p)), np.zeros((n, q))
    for j in range(n):
        ej = E[j:j + 1]
        mse[j] = sum((ej @ Phi[i] @ Su @ Phi[i].T @ ej.T).item() for i in range(s + 1))
        z3[j] = sum(np.kron(ej @ Phi[i] @ Su, ej) @ G[i] for i in range(s + 1)).ravel()
        z6[j] = sum(np.kron(ej @ Phi[i], ej @ Phi[i]) @ D for i in range(s + 1)).ravel()
        for k in range(n):
            ek = E[k:k + 1]
            M = mse[j]
            om[j, k] = sum((ej @ Th[i] @ ek.T).item() ** 2 for i in range(s + 1)) / M
            th = [(ej @ Phi[i] @ P @ ek.T).item() for i in range(s + 1)]
            T = sum(t * t for t in th)
            z1 = sum(th[i] * np.kron(ek @ P.T, ej) @ G[i] for i in range(s + 1))
            z4 = sum(th[i] * np.kron(ek, ej @ Phi[i]) @ H for i in range(s + 1))
            d = 2 / M ** 2 * (M * z1 - T * z3[j:j + 1])
            db = 1 / M ** 2 * (2 * M * z4 - T * z6[j:j + 1])
            err[j, k] = (d @ V2 @ d.T + db @ Ss @ db.T).item()
    lines += [mat("xMSE%d" % s, mse.reshape(-1, 1)), mat("xOMB%d" % s, om), mat("xERR%d" % s, err)]
    for j in range(n):
        lines += [mat("xZ3_%d_%d" % (s, j + 1), z3[j]), mat("xZ6_%d_%d" % (s, j + 1), z6[j])]

# ---- _sfevdstd ---------------------------------------------------------------------------------
n, s, r, e, a, b, gp = 2, 2, 2, 3, 2, 1, 3
t, u = a * r, b * r
J, Smat = rnd(r, e), rnd(a, b)
A = [rnd(e, e) for _ in range(s + 1)]
Gs = [rnd(t, gp) for _ in range(s + 1)]
Z = [rnd(n * n, t) for _ in range(s + 1)]
W2, S0 = spd(gp), spd(u)
out = np.zeros((n, n))
for i in range(1, n + 1):
    for j in range(1, n + 1):
        idx = (i - 1) * n + j - 1
        for m in range(s + 1):
            qm = np.kron(Smat, J @ A[m] @ J.T)
            for k in range(s + 1):
                qk = np.kron(Smat, J @ A[k] @ J.T)
                mid = Gs[m] @ W2 @ Gs[k].T + qm @ S0 @ qk.T
                out[j - 1, i - 1] += (Z[m][idx] @ mid @ Z[k][idx]).item()
lines += [mat("SJ", J), mat("SI", Smat), mat("SV2", W2), mat("S0", S0), mat("xSF", out)]
for m in range(s + 1):
    lines += [mat("SA%d" % m, A[m]), mat("SG%d" % m, Gs[m]), mat("SZ%d" % m, Z[m])]

# ---- _varfstd ---------------------------------------------------------------------------------
nobs, eqs, w, step = 40, 3, 3, 4
x1, x2 = rnd(nobs), rnd(nobs)
x2[[3, 17]] = np.nan
touse = (rng.random(nobs) > 0.2).astype(int)
touse[-1] = 1
lx1 = np.concatenate([[np.nan], x1[:-1]])
k = 3   # constant, x2, L.x1
B = [rnd(k, k) for _ in range(step)]
Tl = [rnd(eqs, w) for _ in range(step)]
V = spd(k * w)
omh = np.zeros((eqs, eqs))
for o in range(nobs):
    if not touse[o]:
        continue
    z = np.array([[1.0, 0.0 if np.isnan(x2[o]) else x2[o], 0.0 if np.isnan(lx1[o]) else lx1[o]]])
    Q = sum(np.kron(z @ B[step - 1 - l], Tl[l]) for l in range(step))
    omh += Q @ V @ Q.T
for l in range(step):
    lines += [mat("VB%d" % l, B[l]), mat("VT%d" % l, Tl[l])]
lines += [mat("VV", V), mat("xOMH", omh)]

with open(os.path.join(OUT, "varstd.golden"), "w") as f:
    f.writelines(lines)
with open(os.path.join(OUT, "varstd_data.csv"), "w") as f:
    f.write("t,touse,x1,x2\n")
    for o in range(nobs):
        f.write("%d,%d,%.17g,%s\n" % (o + 1, touse[o], x1[o], "" if np.isnan(x2[o]) else "%.17g" % x2[o]))
