#!/usr/bin/python3
"""Golden cases of the random-effects GLM and dynamic-panel built-ins (xt.golden).

Each case gives a built-in's arguments, drawn at random over gappy panels, and what numpy
(and statsmodels' GLM families, for the cluster objective and the working weights) says the
result, the updated arguments and the dataset variable must be. Run with /usr/bin/python3 from
this folder; xt_test.cpp replays every case and compares at 1e-12 relative.

Format, one item per line:
  case NAME NARGS             then NARGS argument lines:
    R rows cols v...          a real matrix (. is missing)
    S text                    a string scalar
    P n                       a pointer column vector; n target lines follow (R ... or N null)
    SAME k                    the very value of argument k (from 0)
  data nobs name v...         (optional, before the arguments) a double variable of the dataset
  rc code
  res R ...  |  res void      the result
  out k R ...                 argument k after the call
  var name v...               the dataset variable after the call
  end
"""
import numpy as np
import statsmodels.api as sm
from scipy.special import gammaln
from scipy.stats import binom

rng = np.random.default_rng(20261217)
MIS = None  # written as "."
lines = []


def fmt(v):
    if v is None or (isinstance(v, float) and np.isnan(v)):
        return "."
    return repr(float(v))


def R(m):
    if isinstance(m, tuple) and m[0] == "RAW":
        return m[1]
    m = np.atleast_2d(np.asarray(m, dtype=object))
    r, c = m.shape
    vals = " ".join(fmt(None if x is None else float(x)) for x in m.ravel())
    return f"R {r} {c} {vals}".rstrip()


def Rshape(r, c, vals=()):
    return ("RAW", f"R {r} {c} " + " ".join(fmt(v) for v in vals))


def case(name, args, res=None, outs=(), rc=0, data=None, var=None):
    lines.append(f"case {name} {len(args)}")
    if data is not None:
        nm, vals = data
        lines.append(f"data {len(vals)} {nm} " + " ".join(fmt(v) for v in vals))
    for a in args:
        if isinstance(a, tuple) and a[0] == "P":
            lines.append(f"P {len(a[1])}")
            for t in a[1]:
                lines.append("N" if t is None else R(t))
        elif isinstance(a, tuple) and a[0] == "RAW":
            lines.append(a[1])
        elif isinstance(a, tuple) and a[0] == "SAME":
            lines.append(f"SAME {a[1]}")
        elif isinstance(a, str):
            lines.append(f"S {a}")
        elif isinstance(a, (int, float)):
            lines.append(R([[a]]))
        else:
            lines.append(R(a))
    lines.append(f"rc {rc}")
    if rc == 0:
        lines.append("res void" if res is None else "res " + R(res))
        for k, m in outs:
            lines.append(f"out {k} " + R(m))
        if var is not None:
            nm, vals = var
            lines.append(f"var {nm} " + " ".join(fmt(v) for v in vals))
    lines.append("end")


def col(v):
    return np.asarray(v, dtype=float).reshape(-1, 1)


def row(v):
    return np.asarray(v, dtype=float).reshape(1, -1)


# ---- random-effects GLM ---------------------------------------------------------------------

def sm_family(family, N):
    if family == "logistic":
        return sm.families.Binomial()
    return sm.families.Poisson()


def get_G_cases():
    for it in range(40):
        n = int(rng.integers(1, 10))
        ncol = int(rng.integers(1, 4))
        L = int(rng.integers(1, ncol + 1))
        l = L if it % 3 else int(rng.integers(1, L + 1))
        family = "logistic" if it % 2 else "poisson"
        E = rng.normal(0, 0.5, (n, ncol))
        off = rng.normal(0, 0.7, n)
        withN = family == "logistic" and it % 4 == 1
        Nv = rng.integers(1, 6, n).astype(float) if withN else np.r_[np.nan, rng.integers(1, 6, n - 1)]
        if family == "logistic":
            y = np.array([rng.integers(0, (Nv[t] if withN else 1) + 1) for t in range(n)], float)
        else:
            y = rng.poisson(1.5, n).astype(float)
        k = int(rng.integers(1, 4))
        A = rng.normal(0, 1, (k, k))
        u = rng.normal(0, 1, k + int(rng.integers(0, 2)))
        r1 = int(rng.integers(1, n + 1))
        r2 = int(rng.integers(r1 - 1, n + 1))
        G = 0.0
        for t in range(r1 - 1, r2):
            g = E[t, l - 1] + (off[t] if l == 1 else 0.0)
            G += g * y[t]
            if l == L:
                eta = off[t] + E[t, :l].sum()
                fam = sm_family(family, Nv)
                mu = fam.link.inverse(eta)
                if family == "logistic":
                    b = np.logaddexp(0, eta) * (Nv[t] if withN else 1.0)
                    m = Nv[t] if withN else 1.0
                    # statsmodels' binomial log likelihood less its parameter-free term
                    # one trial: statsmodels' family; N trials: scipy's binomial mass
                    if withN:
                        ll = binom.logpmf(y[t], m, mu)
                    else:
                        ll = fam.loglike_obs(np.array([y[t]]), np.array([mu]))[0]
                    free = gammaln(m + 1) - gammaln(y[t] + 1) - gammaln(m - y[t] + 1)
                    assert abs((ll - free) - (y[t] * eta - b)) < 1e-9 * (1 + abs(ll))
                else:
                    b = np.exp(eta)
                    ll = fam.loglike_obs(np.array([y[t]]), np.array([mu]))[0]
                    assert abs((ll + gammaln(y[t] + 1)) - (y[t] * eta - b)) < 1e-9 * (1 + abs(ll))
                G -= b
        q = float(np.sum((A @ u[:k]) ** 2))
        Ncol = [None if np.isnan(x) else x for x in Nv]
        case("i_xtgm_get_G", [col(y), col(off), E, col(u), r1, r2, L, l, A, family, np.array(Ncol, dtype=object).reshape(-1, 1)],
             res=[[G - q / 2]])


def mu_and_V_cases():
    for it in range(30):
        n_all = int(rng.integers(1, 9))
        r1 = int(rng.integers(1, n_all + 1))
        r2 = int(rng.integers(r1, n_all + 1))
        n = r2 - r1 + 1
        w = int(rng.integers(1, 4))
        family = "logistic" if it % 2 else "poisson"
        withN = family == "logistic" and it % 4 == 1
        Nv = rng.integers(2, 6, n_all).astype(float)
        Ncol = Nv if withN else np.r_[np.nan, Nv[1:]]
        y = rng.poisson(1.0, (n_all, 2)).astype(float)
        E = rng.normal(0, 0.5, (n_all, 2))
        zu = rng.normal(0, 0.5, n + int(rng.integers(0, 2)))
        W = rng.normal(0, 1, (n, w))
        out = W.copy()
        fam = sm_family(family, Nv)
        for k in range(n):
            t = r1 - 1 + k
            eta = E[t, 0] + zu[k]
            if family == "logistic":
                p = fam.link.inverse(eta)
                if withN:
                    mu = Nv[t] * p
                    s = np.sqrt(Nv[t] * fam.variance(p))
                else:
                    mu = p
                    s = np.sqrt(fam.variance(p))
            else:
                mu = fam.link.inverse(eta)
                s = np.sqrt(fam.variance(mu))
            out[k, : w - 1] *= s
            out[k, w - 1] = (y[t, 0] - mu) / s
        Nm = np.array([None if np.isnan(x) else x for x in Ncol], dtype=object).reshape(-1, 1)
        case("i_xtgm_get_mu_and_V", [W, r1, r2, y, E, col(zu), family, Nm], res=[[0.0]], outs=[(0, out)])


def update_Zgamma_cases():
    for it in range(30):
        n = int(rng.integers(1, 8))
        r1 = int(rng.integers(1, n + 1))
        r2 = int(rng.integers(r1 - 1, n + 1))
        X = rng.normal(0, 1, (n, 3))
        colx = int(rng.integers(1, 4))
        flag = it % 2
        if not flag:
            ng = int(rng.integers(1, 4))
            zc = int(rng.integers(1, 3))
            Z = rng.normal(0, 1, (n, zc + ng - 1 + int(rng.integers(0, 2))))
            g = rng.normal(0, 1, ng)
            cnt = rng.integers(1, 3, 2).astype(float)
            out = X.copy()
            for t in range(r1 - 1, r2):
                out[t, colx - 1] = sum(Z[t, zc - 1 + j] * g[j] for j in range(ng))
        else:
            cnt = [float(c) for c in rng.choice([1, 2, 3, 4], int(rng.integers(1, 4)))]
            zc = int(rng.integers(1, 3))
            Z = rng.normal(0, 1, (n, zc + len(cnt) - 1))
            for j, F in enumerate(cnt):
                if F >= 2:
                    Z[:, zc - 1 + j] = rng.integers(1, int(F) + 1, n) + 0.5 * (it % 4 == 1)
            g = rng.normal(0, 1, int(sum(cnt)) + 1)
            out = X.copy()
            for t in range(r1 - 1, r2):
                s = 0.0
                o = 0
                for j, F in enumerate(cnt):
                    F = int(F)
                    v = Z[t, zc - 1 + j]
                    s = s + (v * g[o] if F < 2 else g[o + int(v) - 1])
                    o += F
                out[t, colx - 1] = s
        case("i_xtgm_update_Zgamma", [X, colx, Z, r1, r2, zc, 0, row(cnt), flag, col(g)], outs=[(0, out)])


def get_gamma_cases():
    for it in range(25):
        l = int(rng.integers(1, 4))
        nk = [int(rng.integers(1, 4)) for _ in range(l)]
        R1, R2, Fs, Us = [], [], [], []
        for k in range(l):
            extra = int(rng.integers(0, 3))
            r = 1 + extra
            cols = nk[k] + (sum(nk[:k]) if k == l - 1 else int(rng.integers(0, 2)))
            Fk = rng.normal(0, 1, (r + nk[k] - 1 + int(rng.integers(0, 2)), cols))
            R1.append(r)
            R2.append(r + nk[k] - 1)
            Fs.append(Fk)
            Us.append(rng.normal(0, 1, nk[k]))
        m = rng.normal(0, 1, nk[l - 1] + int(rng.integers(0, 2)))
        Fl = Fs[l - 1]
        rl = R1[l - 1] - 1
        nl = nk[l - 1]
        z = Us[l - 1].copy()
        K = nl
        for k in range(l - 2, -1, -1):
            n = nk[k]
            blockl = Fl[rl:rl + nl, K:K + n]
            tri = np.triu(Fs[k][R1[k] - 1:R1[k] - 1 + n, :n])
            z = z - (blockl @ tri) @ Us[k]
            K += n
        res = m.copy()
        res[:nl] = m[:nl] + Fl[rl:rl + nl, :nl] @ z
        case("i_xtgm_get_gamma", [col(m), row(R1), row(R2), l, ("P", [col(u) for u in Us]), row(nk), ("P", Fs)],
             res=col(res))


def increment_index_cases():
    for it in range(25):
        h = int(rng.integers(1, 5))
        nd = int(rng.integers(1, 5))
        idx = rng.integers(1, h + 1, nd).astype(float)
        if it % 5 == 0:
            idx[:] = h
        i = int(rng.integers(0, nd + 1))
        T = rng.normal(0, 1, (h + int(rng.integers(0, 2)), 2))
        P = rng.normal(0, 1, nd)
        W = rng.normal(0, 1, nd)
        o_idx, o_P, o_W = idx.copy(), P.copy(), W.copy()
        res = 1.0
        for k in range(i, 0, -1):
            d = int(o_idx[k - 1])
            if d < h:
                o_idx[k - 1] = d + 1
                o_P[k - 1], o_W[k - 1] = T[d, 0], T[d, 1]
                res = 0.0
                break
            o_idx[k - 1] = 1
            o_P[k - 1], o_W[k - 1] = T[0, 0], T[0, 1]
        # the pointed-to P and W are checked through arguments 6 and 7 of the replay
        case("i_xtgm_increment_index", [row(idx), i, h, ("P", [row(P)]), ("P", [row(W)]), T], res=[[res]],
             outs=[(0, row(o_idx)), ("3.0", row(o_P)), ("4.0", row(o_W))])


def bbsetup_cases():
    for it in range(20):
        L = int(rng.integers(1, 4))
        cnt = [int(rng.integers(0, 3)) for _ in range(L)]
        mats = [rng.normal(0, 1, (int(rng.integers(1, 4)), 3)) for _ in range(L)]
        nobs = int(rng.integers(1, 5))
        I = np.zeros((nobs, L))
        for k in range(L):
            I[:, k] = rng.integers(1, mats[L - 1 - k].shape[0] + 1, nobs)
        e = int(rng.integers(1, nobs + 1))
        out = rng.normal(0, 1, sum(cnt) + 1)
        o = out.copy()
        pos = 0
        for k in range(L):
            src = mats[L - 1 - k]
            rho = int(I[e - 1, k])
            o[pos:pos + cnt[k]] = src[rho - 1, :cnt[k]]
            pos += cnt[k]
        case("i_xtgm_bbsetup", [row(out), row(cnt), ("P", mats), I, L, e], outs=[(0, row(o))])


def zaug_cases():
    for it in range(20):
        nD = int(rng.integers(6, 10))
        D = rng.normal(0, 1, (nD, 5))
        r = int(rng.integers(1, 3))
        A = rng.normal(0, 1, (int(rng.integers(0, 3)), int(rng.integers(1, 3))))
        q = A.shape[1]
        B = rng.normal(0, 1, (q + int(rng.integers(0, 2)), int(rng.integers(1, 5 - q + 1))))
        o = D.copy()
        o[r - 1:r - 1 + A.shape[0], :q] = A
        o[r - 1:r - 1 + q, q:q + B.shape[1]] = B[:q]
        case("i_xtgm_cpyin", [D, r, A, B], outs=[(0, o)])
    for it in range(20):
        nz = int(rng.integers(2, 8))
        Z = rng.normal(0, 1, (nz, int(rng.integers(1, 4))))
        p = Z.shape[1]
        r1 = int(rng.integers(1, nz + 1))
        r2 = int(rng.integers(r1 - 1, nz + 1))
        n = r2 - r1 + 1
        a = int(rng.integers(0, 3))
        nc = p - 1 + int(rng.integers(0, 3))
        b = rng.normal(0, 1, p + int(rng.integers(0, 2)))
        # Zaug starts with the shape it gets, so that its data is kept: columns past p stay.
        Zaug = rng.normal(0, 1, (a + n, nc + 1)) if n + a > 0 else np.zeros((0, nc + 1))
        o = Zaug.copy()
        o[:n, :p] = Z[r1 - 1:r2]
        o[n:, :] = 0
        Zb = Z[r1 - 1:r2] @ b[:p]
        case("i_xtgm_setZaugZb", [Zaug if Zaug.size else Rshape(0, nc + 1), np.zeros((1, 1)), a, nc, r1, r2, Z, b.reshape(1, -1)],
             outs=[(0, o if o.size else Rshape(o.shape[0], o.shape[1])), (1, col(Zb) if n else Rshape(0, 1))])
    for it in range(20):
        w = int(rng.integers(2, 6))
        nz = int(rng.integers(2, 8))
        Zaug = rng.normal(0, 1, (nz, w))
        q = int(rng.integers(1, w))
        nd = int(rng.integers(0, nz))
        a = int(rng.integers(0, nz - nd + 1))
        D = rng.normal(0, 1, (nd, q))
        v = rng.normal(0, 1, q + int(rng.integers(0, 2)))
        bcol = int(rng.integers(1, w + 1))
        o = Zaug.copy()
        for i in range(nd):
            o[a + i, :q] = D[i]
            o[a + i, bcol - 1] = -D[i] @ v[:q]
        case("i_xtgm_finishZaug", [np.zeros((1, 1)), np.zeros((1, 1)), Zaug, D if nd else Rshape(0, q), row(v), a, bcol],
             outs=[(0, o[:, :q]), (1, o[:, q:]), (2, o)])


def twobytwo_cases():
    for it in range(5):
        v = [rng.normal(0, 1, (int(rng.integers(1, 3)), int(rng.integers(1, 3)))) for _ in range(4)]
        case("_2x2", v, res=[[v[0][0, 0], v[1][0, 0]], [v[2][0, 0], v[3][0, 0]]])


# ---- dynamic panels -------------------------------------------------------------------------

def gappy(npan, maxT, ngroups=1):
    """A gappy panel in D layout: rows (id, time, usable, period, x_1.. x_J), increasing periods."""
    rows, ranges = [], []
    for i in range(npan):
        T = int(rng.integers(1, maxT + 1))
        periods = np.sort(rng.choice(np.arange(1, maxT + 3), size=T, replace=False))
        first = len(rows) + 1
        for p in periods:
            usable = 1.0 if rng.random() < 0.8 else 0.0
            x = [float(np.round(rng.normal(0, 1), 6)) if rng.random() > 0.1 else None for _ in range(ngroups)]
            rows.append([float(i + 1), float(p), usable, float(p)] + x)
        ranges.append((first, len(rows)))
    return rows, ranges


def getpinfo_cases():
    for it in range(15):
        npan = int(rng.integers(1, 7))
        rows, ranges = gappy(npan, 6)
        D = np.array([[r[0], r[1] + 10, r[2], r[3]] for r in rows])
        nobs = len(rows)
        P = np.zeros((npan, 7))
        for i, (f, e) in enumerate(ranges):
            P[i, 0], P[i, 1] = f, e
        maxk = max(int(sum(D[f - 1:e, 2] > 0)) for f, e in ranges)
        L = np.zeros((npan, max(maxk, 1)))
        oP, oL = P.copy(), L.copy()
        t = [None] * nobs
        s = 0
        for i, (f, e) in enumerate(ranges):
            us = [r for r in range(f, e + 1) if D[r - 1, 2] > 0]
            if us:
                oP[i, 2] = us[0]
                oP[i, 3] = D[us[0] - 1, 1]
                m = np.trunc(D[us[0] - 1, 1])
                for r in range(f, e + 1):
                    t[r - 1] = D[r - 1, 1] - m
            for k, r in enumerate(us):
                oL[i, k] = 1 + D[r - 1, 3]
            oP[i, 5] = s + 1
            s += len(us)
            oP[i, 6] = s
            oP[i, 4] = len(us)
        case("_xtdpd_getpinfoi", [P, D, L, 1], data=("t", [0.0] * nobs), outs=[(0, oP), (2, oL)], var=("t", t))


def tinfo_table(x_by_panel, taus, u, v):
    G = []
    for tau in taus:
        G.append(max([sum(1 for x in xs if x is not None and tau - v <= x <= tau - u) for xs in x_by_panel] + [0]))
    return G


def tinfo_cases():
    for it in range(15):
        npan = int(rng.integers(1, 6))
        rows, ranges = gappy(npan, 7)
        time = [r[1] if rng.random() > 0.05 else None for r in rows]
        P = np.array([[f, e] for f, e in ranges], float)
        taus = sorted(set(int(r[1]) for r in rows))
        n = len(taus)
        J = int(rng.integers(1, 3))
        j = int(rng.integers(1, J + 1))
        u = int(rng.integers(1, 3))
        v = u + int(rng.integers(0, 3))
        T = np.zeros((n + 1, 1 + 3 * J))
        T[:n, 0] = taus
        T[:, 1:] = rng.normal(0, 1, (n + 1, 3 * J))
        xs = [[time[r - 1] for r in range(f, e + 1)] for f, e in ranges]
        G = tinfo_table(xs, taus, u, v)
        o = T.copy()
        for i in range(n):
            o[i, 3 * j - 2], o[i, 3 * j - 1], o[i, 3 * j] = G[i], u, G[i] + u - 1
        o[n, 3 * j - 2] = sum(G)
        case("_xtdpd_update_tinfoi", [P, u, v, j, n, "time", T], data=("time", time), outs=[(6, o)])


def mkzlev_cases():
    for it in range(10):
        npan = int(rng.integers(1, 6))
        rows, ranges = gappy(npan, 5)
        D = np.array([[0, 0, float(rng.choice([0, 1, 1, 2]))] for _ in rows])
        P = np.zeros((npan, 5))
        for i, (f, e) in enumerate(ranges):
            P[i, :2] = f, e
        o = P.copy()
        pos = 1
        for i, (f, e) in enumerate(ranges):
            q = int(sum(D[f - 1:e, 2] == 1))
            o[i, 2:5] = pos, pos + q - 1, q
            pos += q
        case("_xtdpd_mkzlev_infoi", [P, D], outs=[(0, o)])


def mkzi_setup(npan, maxT, J, lags):
    rows, ranges = gappy(npan, maxT, J)
    D = np.array([[r[0], r[1], r[3]] + r[4:] for r in rows], dtype=object)
    periods = sorted(set(int(r[3]) for r in rows if r[2] > 0))
    n = len(periods)
    T = np.zeros((n + 1, 1 + 3 * J))
    T[:n, 0] = periods
    T[n, 0] = np.nan
    for j in range(1, J + 1):
        u, v = lags[j - 1]
        xs = [[rows[r - 1][3] for r in range(f, e + 1)] for f, e in ranges]
        G = tinfo_table(xs, periods, u, v)
        for i in range(n):
            T[i, 3 * j - 2], T[i, 3 * j - 1], T[i, 3 * j] = G[i], u, G[i] + u - 1
        T[n, 3 * j - 2] = sum(G)
    usable = [[r for r in range(f, e + 1) if rows[r - 1][2] > 0] for f, e in ranges]
    maxk = max([len(us) for us in usable] + [0])
    P = np.zeros((npan, 7 + maxk))
    s = 0
    for i, ((f, e), us) in enumerate(zip(ranges, usable)):
        P[i, 0], P[i, 1] = f, e
        P[i, 2] = us[0] if us else 0
        P[i, 4] = len(us)
        P[i, 5], P[i, 6] = s + 1, s + len(us)
        s += len(us)
        for k, r in enumerate(us):
            P[i, 7 + k] = 1 + rows[r - 1][3]
    return rows, ranges, usable, D, T, P, periods


def mkzi_oracle(rows, usable, T, periods, J):
    n = len(periods)
    q = int(sum(T[n, 3 * j - 2] for j in range(1, J + 1)))
    nrow = sum(len(us) for us in usable)
    Z = np.zeros((nrow, q))
    z = 0
    for us in usable:
        for r in us:
            M = int(rows[r - 1][3])
            ti = periods.index(M)
            off = 0
            for j in range(1, J + 1):
                start = off + int(sum(T[:ti, 3 * j - 2]))
                lo, hi = int(T[ti, 3 * j - 1]), int(T[ti, 3 * j])
                c = start
                for lag in range(hi, lo - 1, -1):
                    src = r - lag
                    val = 0.0
                    if lag < r and src >= 1 and int(rows[src - 1][0]) == int(rows[r - 1][0]) and rows[src - 1][3 + j] is not None:
                        val = rows[src - 1][3 + j]
                    Z[z, c] = val
                    c += 1
                off += int(T[n, 3 * j - 2])
            z += 1
    return Z


def mkzi_cases():
    for it in range(15):
        J = int(rng.integers(1, 3))
        lags = [(int(rng.integers(1, 3)), 0) for _ in range(J)]
        lags = [(u, u + int(rng.integers(0, 4))) for u, _ in lags]
        rows, ranges, usable, D, T, P, periods = mkzi_setup(int(rng.integers(1, 6)), 7, J, lags)
        if not periods:
            continue
        Z = mkzi_oracle(rows, usable, T, periods, J)
        case("_xtdpd_mkzi", [0, Z.shape[1], D, P, T, J, np.zeros(Z.shape) if Z.size else Rshape(*Z.shape)],
             outs=[(6, Z if Z.size else Rshape(*Z.shape))])


def inmult3_cases():
    for it in range(40):
        A = rng.normal(0, 1, (4, 5)) * (rng.random((4, 5)) > 0.3)
        B = rng.normal(0, 1, (5, 6))
        C = rng.normal(0, 1, (6, 6))
        ta, tb, acc = int(rng.integers(0, 2)), int(rng.integers(0, 2)), int(rng.integers(0, 2))
        rA1 = int(rng.integers(1, 4)); rA2 = int(rng.integers(rA1, 5))
        cA1 = int(rng.integers(1, 4)); cA2 = int(rng.integers(cA1, 6))
        Ab = A[rA1 - 1:rA2, cA1 - 1:cA2]
        opA = Ab.T if ta else Ab
        nr, n = opA.shape
        if not tb:
            rB1 = int(rng.integers(1, 5 - n + 2)); rB2 = rB1 + n - 1 + int(rng.integers(0, 5 - (rB1 + n - 1) + 1))
            cB1 = int(rng.integers(1, 5)); cB2 = int(rng.integers(cB1, 7))
            opB = B[rB1 - 1:rB1 - 1 + n, cB1 - 1:cB2]
        else:
            cB1 = int(rng.integers(1, 6 - n + 2)); cB2 = cB1 + n - 1 + int(rng.integers(0, 6 - (cB1 + n - 1) + 1))
            rB1 = int(rng.integers(1, 5)); rB2 = int(rng.integers(rB1, 6))
            opB = B[rB1 - 1:rB2, cB1 - 1:cB1 - 1 + n].T
        nc = opB.shape[1]
        rC1 = int(rng.integers(1, 6 - nr + 2)); cC1 = int(rng.integers(1, 6 - nc + 2))
        rC2 = int(rng.integers(rC1 - 1, 7)); cC2 = int(rng.integers(cC1 - 1, 7))
        o = C.copy()
        if not acc and rC2 >= rC1 and cC2 >= cC1:
            o[rC1 - 1:rC2, cC1 - 1:cC2] = 0
        o[rC1 - 1:rC1 - 1 + nr, cC1 - 1:cC1 - 1 + nc] += opA @ opB
        case("_xtdpd_inmult3i", [A, rA1, cA1, rA2, cA2, B, rB1, cB1, rB2, cB2, C, rC1, cC1, rC2, cC2, acc, ta, tb],
             outs=[(10, o)])


def stacked(npan, maxq, f, dens=0.4):
    qs = [int(rng.integers(-1, maxq + 1)) for _ in range(npan)]
    nrow = sum(max(q, 0) for q in qs)
    Z = rng.normal(0, 1, (nrow, f)) * (rng.random((nrow, f)) < dens)
    return qs, Z


def inmult4_cases():
    for it in range(20):
        npan = int(rng.integers(1, 7))
        qs, Z = stacked(npan, 4, int(rng.integers(1, 6)))
        nrow = Z.shape[0]
        colp = int(rng.integers(1, 3))
        P = rng.normal(0, 1, (npan + 1, 2))
        P[:npan, colp - 1] = qs
        e1 = rng.normal(0, 1, nrow)
        sym = it % 2 == 0
        if sym:
            S = np.zeros((Z.shape[1], Z.shape[1]))
            r = 0
            W1 = np.zeros((1, Z.shape[1]))
            for q in qs:
                if q <= 0:
                    continue
                W1 = (e1[r:r + q] @ Z[r:r + q]).reshape(1, -1)
                S += W1.T @ W1
                r += q
            case("_xtdpd_inmult4i", [P, colp, npan, row(e1), row(e1), Z, ("SAME", 5), np.zeros((1, 1)), np.zeros((1, 1)),
                                     np.zeros((1, 1))], outs=[(9, S), (7, W1)])
        else:
            X = rng.normal(0, 1, (nrow, int(rng.integers(1, 4))))
            if it % 4 == 1:
                X = Z.copy()   # equal numbers in a different value: the general form
            e2 = rng.normal(0, 1, nrow)
            S = np.zeros((Z.shape[1], X.shape[1]))
            r = 0
            W1 = np.zeros((Z.shape[1], 1))
            W2 = np.zeros((1, X.shape[1]))
            for q in qs:
                if q <= 0:
                    continue
                W1 = (Z[r:r + q].T @ e1[r:r + q]).reshape(-1, 1)
                W2 = (e2[r:r + q] @ X[r:r + q]).reshape(1, -1)
                S += W1 @ W2
                r += q
            case("_xtdpd_inmult4i", [P, colp, npan, col(e1), col(e2), Z, X, np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))],
                 outs=[(9, S), (7, W1), (8, W2)])


def records(npan, maxd, maxl):
    """Panel record of the differenced rows (cols 5-7) and (start, end, count) of the level rows."""
    P = np.zeros((npan, 7))
    Q = np.zeros((npan, 3))
    sd = sl = 0
    for i in range(npan):
        d = int(rng.integers(0, maxd + 1))
        lv = int(rng.integers(0, maxl + 1))
        P[i, 4:7] = d, sd + 1, sd + d
        Q[i] = sl + 1, sl + lv, lv
        sd += d
        sl += lv
    return P, Q, sd, sl


def level_mka2_cases():
    for it in range(20):
        npan = int(rng.integers(1, 6))
        P, Q, nd, nl = records(npan, 3, 3)
        o, t, l = (int(rng.integers(0, 3)) for _ in range(3))
        X1 = rng.normal(0, 1, (nd, o)) * (rng.random((nd, o)) < 0.6)
        X2 = rng.normal(0, 1, (nl, t))
        X3 = rng.normal(0, 1, (nd, l))
        X4 = rng.normal(0, 1, (nl, l))
        w1 = rng.normal(0, 1, nd)
        w2 = rng.normal(0, 1, nl)
        flag = it % 2
        F = int(rng.integers(1, 3))
        E = rng.normal(0, 1, (nd, F))
        D = o + t + l
        G = np.zeros((D, F if flag else D))
        Iv = np.zeros(D)
        Hv = np.zeros(F)
        for i in range(npan):
            d, M, N = int(P[i, 4]), int(P[i, 5]), int(P[i, 6])
            J, K, e = int(Q[i, 0]), int(Q[i, 1]), int(Q[i, 2])
            Iv = np.zeros(D)
            if d > 0:
                Iv[:o] = w1[M - 1:N] @ X1[M - 1:N]
                Iv[o + t:] = w1[M - 1:N] @ X3[M - 1:N]
            if e > 0:
                Iv[o:o + t] = w2[J - 1:K] @ X2[J - 1:K]
                Iv[o + t:] += w2[J - 1:K] @ X4[J - 1:K]
            if flag:
                Hv = w1[M - 1:N] @ E[M - 1:N] if d > 0 else np.zeros(F)
                G += np.outer(Iv, Hv)
            else:
                G += np.outer(Iv, Iv)
        outs = [(12, G if G.size else Rshape(*G.shape)), (11, row(Iv) if D else Rshape(1, 0))]
        if flag:
            outs.append((10, row(Hv)))
        sh = lambda m: m if m.size else Rshape(*m.shape)
        case("_xtdpd_level_mka2i", [flag, sh(X1), sh(X2), sh(X3), sh(X4), P, Q, sh(row(w1)), sh(row(w2)), sh(E),
                                    np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))], outs=outs)


def glsaccum_cases():
    for it in range(20):
        npan = int(rng.integers(1, 6))
        no = int(rng.integers(2, 6))
        Om = rng.normal(0, 1, (no, no))
        Om = (Om + Om.T) * (rng.random((no, no)) < 0.7)
        if it % 5 == 0:
            Om = np.eye(no)
        Ks = [int(rng.integers(0, no + 1)) for _ in range(npan)]
        nrow = sum(Ks)
        nz = int(rng.integers(1, 5))
        b = int(rng.integers(0, 3)) if it % 7 == 0 else int(rng.integers(1, 4))
        Z = rng.normal(0, 1, (nrow, nz)) * (rng.random((nrow, nz)) < 0.5)
        X = rng.normal(0, 1, (nrow, b))
        t = max(Ks + [0]) + int(rng.integers(0, 2))
        R = np.zeros((npan, 3 + no))
        S = np.zeros((nz, b))
        Lst = 1
        for i, K in enumerate(Ks):
            idx = np.sort(rng.choice(np.arange(1, no + 1), size=K, replace=False))
            R[i, 0], R[i, 1] = K, Lst
            R[i, 3:3 + K] = idx
            if K:
                Oi = Om[np.ix_(idx - 1, idx - 1)]
                S += Z[Lst - 1:Lst - 1 + K].T @ Oi @ X[Lst - 1:Lst - 1 + K]
            Lst += K
        sh = lambda m: m if m.size else Rshape(*m.shape)
        case("_xtdpd_glsaccum3i", [sh(Z), Om, R, sh(X), t, np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))],
             outs=[(7, sh(S))])


def mka3j_cases():
    for it in range(20):
        npan = int(rng.integers(1, 6))
        Fs = [int(rng.integers(-1, 4)) for _ in range(npan)]
        nrow = sum(max(F, 0) for F in Fs)
        nz = int(rng.integers(1, 5))
        Z = rng.normal(0, 1, (nrow, nz)) * (rng.random((nrow, nz)) < 0.6)
        X = rng.normal(0, 1, (nrow, 3))
        e = rng.normal(0, 1, nrow)
        j = int(rng.integers(1, 4))
        gmax = max(Fs + [0]) + int(rng.integers(0, 2))
        P = np.zeros((npan, 5))
        P[:, 4] = Fs
        S = np.zeros((nz, nz))
        r = 0
        for F in Fs:
            if F <= 0:
                continue
            ep, xp, Zp = e[r:r + F], X[r:r + F, j - 1], Z[r:r + F]
            S += Zp.T @ (np.outer(ep, xp) + np.outer(xp, ep)) @ Zp
            r += F
        sh = lambda m: m if m.size else Rshape(*m.shape)
        case("_xtdpd_mka3ji", [sh(Z), sh(col(e)) if nrow else Rshape(0, 1), P, npan, sh(X), j, gmax, np.zeros((1, 1)),
                               np.zeros((1, 1)), np.zeros((1, 1))], outs=[(7, S)])


def system_cases():
    for it in range(30):
        npan = int(rng.integers(1, 6))
        P, Q, nd, nl = records(npan, 3, 3)
        m = int(rng.integers(1, 4))
        Xd = rng.normal(0, 1, (nd, m))
        XL = rng.normal(0, 1, (nl, m))
        ed = rng.normal(0, 1, nd)
        eL = rng.normal(0, 1, nl)
        sparse = lambda r, c: rng.normal(0, 1, (r, c)) * (rng.random((r, c)) < 0.6)
        sh = lambda mm: mm if mm.size else Rshape(*mm.shape)
        if it % 2 == 0:
            l, t = int(rng.integers(1, 3)), int(rng.integers(1, 3))
            Zd, A2, A3 = sparse(nd, l), sparse(nd, t), sparse(nl, t)
            blocks = [(Zd, "d"), (A2, "d")]
            u = l + t
            w = rng.normal(0, 1, u) if it % 6 else np.zeros(u)
            S = np.zeros((u, m))
            Dl = gl = None
            for i in range(npan):
                d, a, b = int(P[i, 4]), int(P[i, 5]), int(P[i, 6])
                lv, c, f = int(Q[i, 2]), int(Q[i, 0]), int(Q[i, 1])
                if d < 1 and lv < 1:
                    continue
                D = np.zeros((u, m))
                g = np.zeros(u)
                if d >= 1:
                    D[:l] = Zd[a - 1:b].T @ Xd[a - 1:b]
                    D[l:] = A2[a - 1:b].T @ Xd[a - 1:b]
                    g[:l] = Zd[a - 1:b].T @ ed[a - 1:b]
                    g[l:] = A2[a - 1:b].T @ ed[a - 1:b]
                if lv >= 1:
                    D[l:] += A3[c - 1:f].T @ XL[c - 1:f]
                    g[l:] += A3[c - 1:f].T @ eL[c - 1:f]
                S += (g @ w) * D + np.outer(g, w @ D)
                Dl, gl = D, g
            outs = [(12, S)]
            if Dl is not None:
                outs += [(14, Dl), (15, col(gl)), (13, row(w @ Dl))]
            case("_xtdpd_mka3j_zL0i", [sh(Zd), sh(A2), sh(A3), sh(col(ed)) if nd else Rshape(0, 1),
                                       sh(col(eL)) if nl else Rshape(0, 1), P, Q, npan, u, sh(Xd), sh(XL), col(w),
                                       np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))], outs=outs)
        else:
            h, l, u = int(rng.integers(1, 3)), int(rng.integers(1, 3)), int(rng.integers(0, 3))
            Zd, ZL, Fd, GL = sparse(nd, h), sparse(nl, l), sparse(nd, u), sparse(nl, u)
            Rr = h + l
            V = Rr + u
            w = rng.normal(0, 1, V)
            S = np.zeros((V, m))
            Dl = gl = None
            for i in range(npan):
                d, a, b = int(P[i, 4]), int(P[i, 5]), int(P[i, 6])
                lv, c, f = int(Q[i, 2]), int(Q[i, 0]), int(Q[i, 1])
                if d < 1 and lv < 1:
                    continue
                D = np.zeros((V, m))
                g = np.zeros(V)
                if d >= 1:
                    D[:h] = Zd[a - 1:b].T @ Xd[a - 1:b]
                    D[Rr:] = Fd[a - 1:b].T @ Xd[a - 1:b]
                    g[:h] = Zd[a - 1:b].T @ ed[a - 1:b]
                    g[Rr:] = Fd[a - 1:b].T @ ed[a - 1:b]
                if lv >= 1:
                    D[h:Rr] = ZL[c - 1:f].T @ XL[c - 1:f]
                    D[Rr:] += GL[c - 1:f].T @ XL[c - 1:f]
                    g[h:Rr] = ZL[c - 1:f].T @ eL[c - 1:f]
                    g[Rr:] += GL[c - 1:f].T @ eL[c - 1:f]
                S += (g @ w) * D + np.outer(g, w @ D)
                Dl, gl = D, g
            outs = [(13, S)]
            if Dl is not None:
                outs += [(15, Dl), (16, col(gl)), (14, row(w @ Dl))]
            case("_xtdpd_mka3j_sysi", [sh(Zd), sh(ZL), sh(Fd), sh(GL), sh(col(ed)) if nd else Rshape(0, 1),
                                       sh(col(eL)) if nl else Rshape(0, 1), P, Q, npan, V, sh(Xd), sh(XL), col(w),
                                       np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1)), np.zeros((1, 1))], outs=outs)


for gen in [get_G_cases, mu_and_V_cases, update_Zgamma_cases, get_gamma_cases, increment_index_cases, bbsetup_cases,
            zaug_cases, twobytwo_cases, getpinfo_cases, tinfo_cases, mkzlev_cases, mkzi_cases, inmult3_cases, inmult4_cases,
            level_mka2_cases, glsaccum_cases, mka3j_cases, system_cases]:
    gen()

with open("xt.golden", "w") as f:
    f.write("\n".join(lines) + "\n")
