"""Reference values by brute-force enumeration, for tests/do/ml:

- _clogit_lf (clogit_lf_reference.do): the conditional log likelihood, gradient, Hessian in
  covariance form and scores, summed over every subset of each group's size with exact
  rational-free log-sum-exp in mpmath, including groups whose indexes lie near 800.
- _exact_msa (exact_reference.do): the multiset of (sufficient statistics, frequency) over
  every outcome vector, for logistic and Poisson models with condcons, group(), condvars()
  and exposure().

Usage: /usr/bin/python3 stats/ml/testdata/make_enum_reference.py
"""
import itertools
import math
import os
import random

import mpmath

mpmath.mp.dps = 50
OUT = "tests/do/ml"
rnd = random.Random(20261217)


def num(v):
    return repr(float(v))


def mat(name, rows):
    return "matrix input %s = (%s)" % (name, " \\ ".join(", ".join(num(v) for v in r) for r in rows))


# ---- _clogit_lf ---------------------------------------------------------------------------------
def clogit_lf_case():
    rows = []
    gid = 0
    for n, m, scale in [(4, 2, 1), (5, 1, 1), (6, 3, 1), (3, 2, 1), (7, 2, 1), (4, 1, 400), (5, 2, 400)]:
        gid += 1
        pos = set(rnd.sample(range(n), m))
        w = rnd.randint(1, 3)
        for i in range(n):
            x1 = round(rnd.uniform(-2, 2), 3) * scale
            x2 = round(rnd.uniform(-1, 1), 3)
            if scale > 1:
                x1 = 400 + round(rnd.uniform(-1, 1), 3)
            rows.append((gid, 1 if i in pos else 0, x1, x2, w))
    # shuffle within the file so that the command's sort matters
    rnd.shuffle(rows)
    return rows


def clogit_lf_eval(rows, beta, weighted):
    K = len(beta)
    ll = mpmath.mpf(0)
    g = [mpmath.mpf(0)] * K
    H = [[mpmath.mpf(0)] * K for _ in range(K)]
    score = {}
    groups = {}
    for idx, r in enumerate(rows):
        groups.setdefault(r[0], []).append((idx, r))
    for gid, obs in groups.items():
        n = len(obs)
        m = sum(r[1] for _, r in obs)
        w = obs[0][1][4] if weighted else 1
        xs = [[mpmath.mpf(r[2]), mpmath.mpf(r[3])][:K] for _, r in obs]
        eta = [sum(x[k] * beta[k] for k in range(K)) for x in xs]
        subsets = list(itertools.combinations(range(n), m))
        lw = [sum(eta[i] for i in S) for S in subsets]
        mx = max(lw)
        ws = [mpmath.exp(v - mx) for v in lw]
        B = sum(ws)
        p = [v / B for v in ws]
        obsS = tuple(i for i in range(n) if obs[i][1][1])
        ll += w * (sum(eta[i] for i in obsS) - mx - mpmath.log(B))
        sx = [[sum(xs[i][k] for i in S) for k in range(K)] for S in subsets]
        mean = [sum(p[s] * sx[s][k] for s in range(len(subsets))) for k in range(K)]
        for k in range(K):
            g[k] += w * (sum(xs[i][k] for i in obsS) - mean[k])
            for l in range(K):
                H[k][l] += w * sum(p[s] * (sx[s][k] - mean[k]) * (sx[s][l] - mean[l]) for s in range(len(subsets)))
        for i in range(n):
            pin = sum(p[s] for s, S in enumerate(subsets) if i in S)
            score[obs[i][0]] = obs[i][1][1] - pin
    return ll, g, H, [score[i] for i in range(len(rows))]


def write_clogit_lf():
    rows = clogit_lf_case()
    with open(os.path.join(OUT, "clogit_lf_data.csv"), "w") as f:
        f.write("g,y,x1,x2,w\n")
        for r in rows:
            f.write("%d,%d,%s,%s,%d\n" % (r[0], r[1], num(r[2]), num(r[3]), r[4]))
    lines = ["* made by stats/ml/testdata/make_enum_reference.py"]
    cases = [("A", [mpmath.mpf("0.7"), mpmath.mpf("-1.3")], False),
             ("B", [mpmath.mpf("2.0"), mpmath.mpf("0.4")], True),
             ("C", [mpmath.mpf("-0.5")], False)]
    for name, beta, weighted in cases:
        ll, g, H, s = clogit_lf_eval(rows, beta, weighted)
        lines.append(mat(name + "beta", [beta]))
        lines.append("scalar %sll = %s" % (name, num(ll)))
        lines.append(mat(name + "g", [g]))
        lines.append(mat(name + "H", H))
        lines.append(mat(name + "s", [[v] for v in s]))
    with open(os.path.join(OUT, "clogit_lf.golden"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- _exact_msa ------------------------------------------------------------------------------------
def exact_enum(data, poisson, cond, condvars):
    """data: list of (y, [x...], w, e, g). cond: None, 'cons' or 'group'."""
    n = len(data)
    nv = len(data[0][1])
    tobs = [sum(d[2] * d[0] * d[1][j] for d in data) for j in range(nv)]
    T = sum(d[2] * d[0] for d in data)
    gt = {}
    for d in data:
        gt[d[4]] = gt.get(d[4], 0) + d[2] * d[0]
    if poisson:
        ranges = [range(0, int(gt[d[4]] if cond == "group" else T) + 1) for d in data]
    else:
        ranges = [range(0, int(d[2]) + 1) for d in data]
    dist = {}
    for s in itertools.product(*ranges):
        if cond == "cons" and sum(s) != T:
            continue
        if cond == "group":
            tot = {}
            for si, d in zip(s, data):
                tot[d[4]] = tot.get(d[4], 0) + si
            if any(tot.get(k, 0) != v for k, v in gt.items()):
                continue
        t = tuple(round(sum(si * d[1][j] for si, d in zip(s, data)), 9) for j in range(nv))
        if any(abs(t[j] - tobs[j]) > 1e-9 for j in condvars):
            continue
        if poisson:
            f = 1.0
            for si, d in zip(s, data):
                f *= (d[3] ** si if d[3] else 1) / math.factorial(si)
        else:
            f = 1
            for si, d in zip(s, data):
                f *= math.comb(int(d[2]), si)
        dist[t] = dist.get(t, 0) + f
    obs = tuple(round(v, 9) for v in tobs)
    return dist, dist.get(obs, 0), T, sum(d[2] for d in data)


def write_exact():
    cases = []
    # logistic, weights, condcons, a binary and a non-binary covariate, condvars the binary one
    d1 = [(rnd.randint(0, 1), [rnd.randint(0, 1), round(rnd.uniform(-1, 2), 1)], rnd.randint(1, 3), 0, 1)
          for _ in range(8)]
    cases.append(("L1", d1, False, "cons", [0], "condcons condvars(x1)"))
    # logistic, three groups, condvars the binary covariate
    d2 = [(rnd.randint(0, 1), [round(rnd.uniform(0, 3), 1), rnd.randint(0, 1)], 1, 0, g)
          for g in (1, 1, 1, 2, 2, 2, 2, 3, 3, 3)]
    cases.append(("L2", d2, False, "group", [1], "group(g) condvars(x2)"))
    # logistic, no conditioning, weights
    d3 = [(rnd.randint(0, 1), [rnd.randint(-1, 2), round(rnd.uniform(0, 1), 2)], rnd.randint(1, 2), 0, 1)
          for _ in range(7)]
    cases.append(("L3", d3, False, None, [], ""))
    # Poisson, condcons, exposure
    d4 = [(rnd.randint(0, 2), [rnd.randint(0, 1), round(rnd.uniform(0, 2), 1)], 1, round(rnd.uniform(0.5, 2), 1), 1)
          for _ in range(6)]
    cases.append(("P1", d4, True, "cons", [], "poisson exposure(e) condcons"))
    # Poisson, two groups, condvars, exposure
    d5 = [(rnd.randint(0, 2), [rnd.randint(0, 2), rnd.randint(0, 1)], 1, round(rnd.uniform(0.5, 2), 1), g)
          for g in (1, 1, 1, 2, 2, 2)]
    cases.append(("P2", d5, True, "group", [1], "poisson exposure(e) group(g) condvars(x2)"))
    lines = ["* made by stats/ml/testdata/make_enum_reference.py"]
    with open(os.path.join(OUT, "exact_data.csv"), "w") as f:
        f.write("case,y,x1,x2,w,e,g\n")
        for name, data, *_ in cases:
            for d in data:
                f.write("%s,%d,%s,%s,%d,%s,%d\n" % (name, d[0], num(d[1][0]), num(d[1][1]), d[2], num(d[3]), d[4]))
    for name, data, poisson, cond, condvars, opts in cases:
        dist, n_obs, T, N = exact_enum(data, poisson, cond, condvars)
        rows = sorted(dist.items())
        lines.append("* %s: %s" % (name, opts))
        lines.append("global %sopts %s" % (name, opts))
        lines.append(mat(name, [[t[0], t[1], f] for t, f in rows]))
        lines.append("scalar %sn = %s" % (name, num(n_obs)))
        lines.append("scalar %sN = %s" % (name, num(N)))
        lines.append("scalar %ssy = %s" % (name, num(T)))
    with open(os.path.join(OUT, "exact.golden"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_clogit_lf()
    write_exact()
