# Writes the accuracy do-file of linear regression, tests/do/linear/regress_accuracy.do: _regress
# on hard designs against least-squares solutions computed with 50 significant digits, each
# coefficient, standard error, residual sum of squares and R-squared to the number of correct
# digits (log relative error) that regress_accuracy_digits.tsv states for it (9 where it states
# none). That table holds, per figure, the digits measured on the build before the refinement
# took residuals about the means, R's lm and the build now; the stated number is the least of
# the build now and the better of the other two, cut to a tenth and to 15. Designs: the
# linear designs of the statistical reference datasets (Norris, Pontius, NoInt1, NoInt2, Filip,
# Longley, Wampler1-5), a quintic in x = 0..20 with small noise, and generated ones in the
# manner of the reference problems: a straight line (Norris-like), a quadratic in large x (Pontius-like), a line through
# the origin (NoInt-like), quintics in x = 0..20 exact and with noise (Wampler-like), and a
# degree-10 polynomial in x from -9 to -3 (Filip-like), and regressors of 1e15 plus small
# integers. The Filip-like design trips the
# collinearity rule of the sweep: the script replays that rule in 50 digits on the centred cross
# products to name the columns it drops, and checks the fit of the rest. (The full Filip-like
# model is out of reach of a double sweep: its scaled centred cross products have a condition
# near 1e19, so even with the relative tolerance lowered the sweep's last pivot is rounding
# noise and a column goes.)
# Every datum is a double written with 17 digits, so both sides see the same numbers.
# Run from the repository root: /usr/bin/python3 stats/linear/testdata/make_regress_accuracy.py
import csv
import os
import random
from fractions import Fraction

import mpmath as mp

from reference_linear_designs import filip, norris, pontius_y, w3, w4, w5

mp.mp.dps = 50
random.seed(20261217)
here = os.path.dirname(os.path.abspath(__file__))
digits = {}
with open(os.path.join(here, "regress_accuracy_digits.tsv")) as f:
    for line in f:
        if line.startswith("#") or not line.strip():
            continue
        t = line.rstrip("\n").split("\t")
        digits[(t[0], t[1])] = float(t[5])
out = []


def emit(s=""):
    out.append(s)


def num(x):
    return "%.17g" % x


def lsq(cols, y, cons, w=None):
    """Least squares in 50 digits (weighted by w when given): the coefficients in _regress order
    (constant last), the residual sum of squares, the standard errors and R-squared."""
    n = len(y)
    w = w or [1] * n
    X = [[mp.mpf(c[i]) for c in cols] + ([mp.mpf(1)] if cons else []) for i in range(n)]
    k = len(X[0])
    XtX = mp.matrix(k, k)
    Xty = mp.matrix(k, 1)
    for i in range(n):
        for a in range(k):
            Xty[a] += w[i] * X[i][a] * mp.mpf(y[i])
            for b in range(k):
                XtX[a, b] += w[i] * X[i][a] * X[i][b]
    b = list(mp.lu_solve(XtX, Xty))
    rss = mp.fsum(w[i] * (mp.mpf(y[i]) - mp.fsum(bj * xj for bj, xj in zip(b, X[i]))) ** 2 for i in range(n))
    W = mp.fsum(w)
    my = mp.fsum(w[i] * mp.mpf(y[i]) for i in range(n)) / W
    tss = mp.fsum(w[i] * (mp.mpf(y[i]) - (my if cons else 0)) ** 2 for i in range(n))
    V = XtX ** -1
    s2 = rss / (W - k)
    se = [mp.sqrt(s2 * V[j, j]) for j in range(k)]
    return b, rss, se, 1 - rss / tss


def sweep_drops(cols, relative=mp.mpf("1e-9"), absolute=mp.mpf("1e-19")):
    """The columns the sweep drops from the centred cross products: largest remaining diagonal
    first; a row whose diagonal falls below its tolerance (the relative tolerance times the
    starting diagonal, not below the absolute one) is dropped."""
    n = len(cols[0])
    m = [mp.fsum(mp.mpf(v) for v in c) / n for c in cols]
    k = len(cols)
    A = [[mp.fsum((mp.mpf(cols[a][i]) - m[a]) * (mp.mpf(cols[b][i]) - m[b]) for i in range(n))
          for b in range(k)] for a in range(k)]
    tol = [max(A[i][i] * relative, absolute) if A[i][i] != 0 else relative for i in range(k)]
    state = [0] * k
    dropped = []
    for _ in range(k):
        best = max((i for i in range(k) if state[i] == 0), key=lambda i: A[i][i])
        d = A[best][best]
        if tol[best] > d:
            state[best] = 2
            dropped.append(best)
            for j in range(k):
                A[best][j] = A[j][best] = mp.mpf(0)
            continue
        state[best] = 1
        piv = A[best][:]
        for i in range(k):
            if i == best:
                continue
            f = A[i][best] / d
            for j in range(k):
                if j != best:
                    A[i][j] -= f * piv[j]
        for j in range(k):
            A[best][j] = A[j][best] = mp.mpf(0) if j != best else A[best][best]
    return sorted(dropped)


def case(title, names, cols, y, cons=True, drop=(), pre=(), post=(), fw=None):
    """fw: frequency weights. Every figure to its stated digits."""
    n = len(y)
    keep = [j for j in range(len(cols)) if j not in drop]
    b, rss, se, r2 = lsq([cols[j] for j in keep], y, cons, fw)
    emit("* " + title)
    emit("clear")
    emit("input double(y %s)%s" % (" ".join(names), " long fw" if fw else ""))
    for i in range(n):
        emit(" ".join(num(v) for v in [y[i]] + [c[i] for c in cols]) + (" %d" % fw[i] if fw else ""))
    emit("end")
    for p in pre:
        emit(p)
    emit("quietly _regress y %s%s%s" % (" ".join(names), " [fweight = fw]" if fw else "", "" if cons else ", noconstant"))
    for p in post:
        emit(p)

    def check(got, want, fig, what):
        d = digits.get((title, fig), 9.0)
        # an exact fit's standard errors and rss are rounding noise about zero: not checked
        if d > 0 and abs(want) > mp.mpf("1e-20"):
            emit("lre %s %s %.1f %s" % (got, num(float(want)), d, what))

    check("e(rss)", rss, "rss", "rss")
    check("e(r2)", r2, "r2", "r2")
    emit("matrix b = e(b)")
    emit("matrix V = e(V)")
    pos = 0
    allnames = names + (["_cons"] if cons else [])
    for j in range(len(allnames)):
        if j in drop:
            emit("assert el(b,1,%d) == 0" % (j + 1))
            continue
        check("el(b,1,%d)" % (j + 1), b[pos], "b%d" % j, allnames[j])
        check("sqrt(el(V,%d,%d))" % (j + 1, j + 1), se[pos], "se%d" % j, "se_" + allnames[j])
        pos += 1


emit("* generated by stats/linear/testdata/make_regress_accuracy.py; do not edit")
emit("* _regress against 50-digit least squares: each figure to the correct digits stated for it.")
emit("set more off")
emit("program define lre")
emit("    args got want digits what")
emit("    * the reference is the 50-digit answer rounded to a double: half a unit in its last place more")
emit("    if abs(`got' - `want') > (10^(-`digits') + 1.2e-16) * abs(`want') {")
emit("        display as error \"`what': \" %21.0g `got' \" against \" %21.0g `want' \" (`digits' digits)\"")
emit("        exit 9")
emit("    }")
emit("end")

# Longley
path = "/usr/lib/python3/dist-packages/statsmodels/datasets/longley/longley.csv"
with open(path) as f:
    rows = list(csv.DictReader(f))
lnames = ["GNPDEFL", "GNP", "UNEMP", "ARMED", "POP", "YEAR"]
case("Longley", [s.lower() for s in lnames], [[float(r[s]) for r in rows] for s in lnames],
     [float(r["TOTEMP"]) for r in rows])

# The reference datasets' linear designs (the data as published; y of Wampler2 from its exact
# polynomial, Wampler3-5 as published, whose noise is 100 and 10000 times Wampler3's)
rows = [r.split() for r in norris.split("\n")]
case("Norris", ["x"], [[float(r[1]) for r in rows]], [float(r[0]) for r in rows])
px = [150000.0 * (i % 20 + 1) for i in range(40)]
case("Pontius", ["x", "x2"], [px, [v * v for v in px]], [float(v) for v in pontius_y.split()])
case("NoInt1", ["x"], [[float(v) for v in range(60, 71)]], [float(v) for v in range(130, 141)], cons=False)
case("NoInt2", ["x"], [[4.0, 5.0, 6.0]], [3.0, 4.0, 4.0], cons=False)
rows = [r.split() for r in filip.split("\n")]
fx = [float(r[1]) for r in rows]
fcols = [[v ** p for v in fx] for p in range(1, 11)]
fnames = ["x%d" % p for p in range(1, 11)]
dropped = sweep_drops(fcols)
case("Filip (%s dropped by the sweep)" % " ".join(fnames[j] for j in dropped), fnames, fcols,
     [float(r[0]) for r in rows], drop=dropped)
case("Filip, full model under set debug on and set tol 1 1e-30", fnames, fcols, [float(r[0]) for r in rows],
     pre=("set debug on", "set tol 1 1e-30"), post=("set tol 1 1e-9", "set debug off", "assert e(df_m) == 10"))
x = [float(v) for v in range(21)]
pw = [[v ** p for v in x] for p in range(1, 6)]
qn = ["x", "x2", "x3", "x4", "x5"]
y1 = [sum(v ** p for p in range(6)) for v in x]
case("Wampler1", qn, pw, y1)
case("Wampler2", qn, pw, [float(sum(Fraction(1, 10 ** p) * int(v) ** p for p in range(6))) for v in x])
case("Wampler3", qn, pw, [float(v) for v in w3])
case("Wampler4", qn, pw, [float(v) for v in w4])
case("Wampler5", qn, pw, [float(v) for v in w5])
# A quintic with small noise, whose refinement must not stop at a plain pass's rss
e = [(int(v) * int(v) * 29 + 11) % 41 - 20 for v in x]
case("Quintic in x = 0..20 with small noise", qn, pw,
     [7 + 5 * v + 3 * v ** 2 + 2 * v ** 3 - v ** 4 + v ** 5 / 2 + ee for v, ee in zip(x, e)])

# Norris-like: a line over 0..1000 with noise
x = [round(random.uniform(0, 1000), 1) for _ in range(36)]
case("Norris-like", ["x"], [x], [round(-0.26 + 1.002 * v + random.gauss(0, 0.9), 1) for v in x])

# Pontius-like: a quadratic in x up to 4e6
x = [float(v) for v in sorted(random.randrange(150000, 4000000, 10) for _ in range(40))]
y = [round(0.67e-3 + 0.732e-6 * v - 0.316e-14 * v * v + random.gauss(0, 2e-4), 6) for v in x]
case("Pontius-like", ["x", "x2"], [x, [v * v for v in x]], y)

# NoInt-like: a line through the origin
x = [float(v) for v in range(60, 71)]
case("NoInt-like", ["x"], [x], [round(2.07 * v + random.gauss(0, 1), 0) for v in x], cons=False)

# Wampler-like: quintics in x = 0..20, exact and with noise
x = [float(v) for v in range(21)]
pw = [[v ** p for v in x] for p in range(1, 6)]
wn = ["x1", "x2", "x3", "x4", "x5"]
case("Wampler-like, exact", wn, pw, [1 + sum(v ** p for p in range(1, 6)) for v in x])
case("Wampler-like, noise", wn, pw,
     [1 + 0.1 * v + 0.01 * v ** 2 + 0.001 * v ** 3 + 1e-4 * v ** 4 + 1e-5 * v ** 5 + random.choice((-1, 1)) * 60000
      for v in x])

# Filip-like: degree 10 in x from -9 to -3
x = [round(random.uniform(-8.8, -3.1), 7) for _ in range(82)]
fc = [-1467.49, -2772.18, -2316.37, -1127.97, -354.48, -75.12, -10.88, -1.0623, -0.0670, -0.00247, -4.03e-5]
fy = [round(sum(c * v ** p for p, c in enumerate(fc)) + random.gauss(0, 0.0033), 4) for v in x]
fcols = [[v ** p for v in x] for p in range(1, 11)]
fnames = ["x%d" % p for p in range(1, 11)]
dropped = sweep_drops(fcols)
assert dropped, "the Filip-like design must trip the collinearity rule"
case("Filip-like: the columns the sweep drops at 50 digits, the rest to 9 digits (%s dropped)"
     % " ".join(fnames[j] for j in dropped), fnames, fcols, fy, drop=dropped)
# With a sweep tolerance below double's resolution the full model is kept and fitted in
# extended precision.
case("Filip-like, full model under set debug on and set tol 1 1e-30", fnames, fcols, fy,
     pre=("set debug on", "set tol 1 1e-30"), post=("set tol 1 1e-9", "set debug off", "assert e(df_m) == 10"))

# A large constant part: regressors of 1e15 plus small integers, well conditioned once centred;
# the intercept, near -4e14, is a double of a grid of 1/16, which the slopes must not bend to.
x = [1e15 + v for v in range(1, 41)]
x2 = [1e15 + (7 * v) % 11 for v in range(1, 41)]
# (its normal equations about zero need more than 50 digits to solve)
with mp.workdps(120):
    y = [3 + ((5 * v) % 9) / 2 + v / 3 for v in range(1, 41)]
    case("1e15 plus small integers", ["x1", "x2"], [x, x2], y)
    case("1e15 plus small integers, frequency weights 1, 3 and 1000", ["x1", "x2"], [x, x2], y,
         fw=[(1, 3, 1000)[v % 3] for v in range(1, 41)])

with open(os.path.join(here, "..", "..", "..", "tests", "do", "linear", "regress_accuracy.do"), "w") as f:
    f.write("\n".join(out) + "\n")
