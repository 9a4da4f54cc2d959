"""Replay of cox's exact marginal likelihood by the 15-point Gauss-Laguerre rule.

Checks the engine's table of the rule (nodes to 12 decimals, weights to 12 significant
digits) against numpy's laggauss, then replays the objective (minus the log likelihood), its
gradient and its Hessian at fixed coefficients on the data of make_cox_reference.R: every tie
group (and every single failure whose weight is not 1) by the rule, every other single failure
by its Breslow term. Writes tests/do/survival_panel/coxexact_rule.golden (run from the
repository root with /usr/bin/python3, after make_coxexact_reference.R).
"""
import csv
import os

import numpy as np

LAGX = [0.093307812017, 0.492691740302, 1.215595412071, 2.269949526204, 3.667622721751,
        5.425336627414, 7.565916226613, 10.120228568019, 13.130282482176, 16.654407708330,
        20.776478899449, 25.623894226729, 31.407519169754, 38.530683306486, 48.026085572686]
LAGW = [0.218234885940, 0.342210177923, 0.263027577942, 0.126425818106, 0.0402068649210,
        0.00856387780361, 0.00121243614721, 0.000111674392344, 6.45992676202e-06,
        2.22631690710e-07, 4.22743038498e-09, 3.92189726704e-11, 1.45651526407e-13,
        1.48302705111e-16, 1.60059490621e-20]


def check_table():
    x, w = np.polynomial.laguerre.laggauss(15)
    for mine, exact in zip(LAGX, x):
        assert float("%.12f" % exact) == mine, (mine, exact)
    for mine, exact in zip(LAGW, w):
        assert float("%.11e" % exact) == mine, (mine, exact)


def objective(b, X, t, d, st, t0, w):
    """-log L, its gradient and Hessian."""
    k = len(b)
    e = np.exp(X @ b)
    ll, g, H = 0.0, np.zeros(k), np.zeros((k, k))
    for s in sorted(set(st)):
        ins = st == s
        for tf in sorted(set(t[ins & (d == 1)])):
            fail = ins & (d == 1) & (t == tf)
            risk = ins & (t0 < tf) & (t >= tf)
            if fail.sum() == 1 and w[fail][0] == 1:
                we = w[risk] * e[risk]
                S0, S1 = we.sum(), we @ X[risk]
                S2 = (X[risk] * we[:, None]).T @ X[risk]
                ll += (X[fail] @ b)[0] - np.log(S0)
                g += X[fail][0] - S1 / S0
                H -= S2 / S0 - np.outer(S1, S1) / S0 ** 2
                continue
            rest = risk & ~fail
            we = w[rest] * e[rest]
            S0 = we.sum()
            if rest.sum() == 0 or S0 <= 0:
                continue
            S1 = we @ X[rest]
            S2 = (X[rest] * we[:, None]).T @ X[rest]
            M = S2 / S0 - np.outer(S1, S1) / S0 ** 2
            ef, wf = e[fail], w[fail]
            z = X[fail] - S1 / S0
            I, D1, D2 = 0.0, np.zeros(k), np.zeros((k, k))
            for tq, lq in zip(LAGX, LAGW):
                u = ef * tq / S0
                E = np.exp(-u)
                P = np.prod((1 - E) ** wf)
                h = u * E / (1 - E)
                gi = z * h[:, None]
                G = wf @ gi
                I += lq * P
                D1 += lq * P * G
                C = sum(wf[i] * (h[i] * ((1 - u[i]) * np.outer(z[i], z[i]) - M) - np.outer(gi[i], gi[i]))
                        for i in range(len(ef)))
                D2 += lq * P * (np.outer(G, G) + C)
            if I <= 0:
                continue
            q = D1 / I
            ll += np.log(I)
            g += q
            H += D2 / I - np.outer(q, q)
    return -ll, -g, -H


def main():
    check_table()
    here = os.path.join("tests", "do", "survival_panel")
    with open(os.path.join(here, "cox_data.csv")) as f:
        rows = list(csv.DictReader(f))
    col = lambda name: np.array([float(r[name]) for r in rows])
    X = np.column_stack([col("x1"), col("x2")])
    t, d, st, t0, w = col("t"), col("d"), col("s"), col("t0"), col("w")
    n = len(rows)
    lines = ["* made by stats/survival_panel/testdata/make_coxexact_reference.py"]
    g17 = lambda v: "%.17g" % v
    mat = lambda name, M: lines.append("matrix %s = (%s)" % (
        name, " \\ ".join(", ".join(g17(v) for v in r) for r in np.atleast_2d(M))))
    points = [(0, 0), (0.4, -0.7), (-0.3, 1.1)]
    for i, p in enumerate(points, 1):
        b = np.array(p, dtype=float)
        for tag, args in (("xm", (np.ones(n), np.zeros(n), np.ones(n))), ("xmw", (st, t0, w))):
            f, g, H = objective(b, X, t, d, *args)
            lines.append("scalar lnf_%s%d = %s" % (tag, i, g17(f)))
            mat("g_%s%d" % (tag, i), g)
            mat("H_%s%d" % (tag, i), H)
    with open(os.path.join(here, "coxexact_rule.golden"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
