# Writes the accuracy do-file of robust and cluster standard errors,
# tests/do/linear/regress_robust_accuracy.do: _regress with robust and cluster() against the
# sandwich variances computed with 50 significant digits from the same doubles, each standard
# error to the number of correct digits (log relative error) that regress_robust_digits.tsv
# states for it (9 where it states none). The table holds, per figure, the digits measured on the
# build before the sandwich was formed about the centred regressors, R 4.2's lm with
# sandwich::vcovHC (type HC1) and vcovCL (HC1) on the same uncentred fit (regress_robust_R.tsv,
# from make_regress_robust_R.R) and the build now; the stated number is the digits of now cut
# down to a tenth and to 15.
# Designs: 50,000 observations of y (2 decimals) on year (1990-2020) and year^2, with 40
# groups, made by integer formulas (the same in make_regress_robust_R.R); Longley; cars' dist on
# speed to degree 4; swiss' fertility on the other five; and Wampler4's rows repeated 400 and
# 600 times (the plain standard errors, either side of 10,000 observations).
# The variances: robust, N/(N - k) (X'X)^-1 (sum e_i^2 x_i x_i') (X'X)^-1; cluster,
# G/(G - 1) (N - 1)/(N - k) (X'X)^-1 (sum_g t_g t_g') (X'X)^-1, t_g the sum of e_i x_i over group g.
# Run from the repository root: /usr/bin/python3 stats/linear/testdata/make_regress_robust_accuracy.py
import csv
import os
import sys

import mpmath as mp

from reference_linear_designs import w4

mp.mp.dps = 50
here = os.path.dirname(os.path.abspath(__file__))
digits = {}
with open(os.path.join(here, "regress_robust_digits.tsv")) as f:
    for line in f:
        if line.startswith("#") or not line.strip():
            continue
        t = line.rstrip("\n").split("\t")
        if len(t) > 5 and t[5]:
            digits[(t[0], t[1])] = float(t[5])
out = []
exact = {}   # (design, figure) -> the 50-digit value, for the digits of R's figures
order = []   # the checks in their order


def emit(s=""):
    out.append(s)


def num(x):
    return "%.17g" % x


def sandwich(cols, y, groups=None):
    """The plain, robust (HC1) and cluster standard errors of the least-squares fit with a
    constant, in _regress order (constant last), in 50 digits."""
    n = len(y)
    X = [[mp.mpf(c[i]) for c in cols] + [mp.mpf(1)] for i in range(n)]
    Y = [mp.mpf(v) for v in y]
    k = len(X[0])
    XtX = mp.matrix(k, k)
    Xty = mp.matrix(k, 1)
    for i in range(n):
        xi = X[i]
        for a in range(k):
            Xty[a] += xi[a] * Y[i]
            for b in range(a + 1):
                XtX[a, b] += xi[a] * xi[b]
    for a in range(k):
        for b in range(a):
            XtX[b, a] = XtX[a, b]
    Vi = XtX ** -1
    beta = Vi * Xty
    e = [Y[i] - mp.fsum(beta[a] * X[i][a] for a in range(k)) for i in range(n)]
    rss = mp.fsum(v * v for v in e)
    M = mp.matrix(k, k)
    for i in range(n):
        ee = e[i] * e[i]
        for a in range(k):
            for b in range(a + 1):
                M[a, b] += ee * X[i][a] * X[i][b]
    for a in range(k):
        for b in range(a):
            M[b, a] = M[a, b]
    Vr = Vi * M * Vi * (mp.mpf(n) / (n - k))
    # HC2 and HC3: the squared residuals over 1 - h and (1 - h)^2, h the leverage x' (X'X)^-1 x
    M2, M3 = mp.matrix(k, k), mp.matrix(k, k)
    for i in range(n):
        xi = X[i]
        h = mp.fsum(xi[a] * Vi[a, b] * xi[b] for a in range(k) for b in range(k))
        e2, e3 = e[i] * e[i] / (1 - h), e[i] * e[i] / (1 - h) ** 2
        for a in range(k):
            for b in range(k):
                M2[a, b] += e2 * xi[a] * xi[b]
                M3[a, b] += e3 * xi[a] * xi[b]
    V2, V3 = Vi * M2 * Vi, Vi * M3 * Vi
    my = mp.fsum(Y) / n
    tss = mp.fsum((v - my) ** 2 for v in Y)
    def wald(V):
        # the model test: the slopes jointly zero, b' V^-1 b over their number
        m = k - 1
        Vs = mp.matrix(m, m)
        for a in range(m):
            for c in range(m):
                Vs[a, c] = V[a, c]
        bs = mp.matrix([beta[a] for a in range(m)])
        return (bs.T * (Vs ** -1) * bs)[0] / m

    res = {"b": [beta[j] for j in range(k)], "rss": rss, "Frob": wald(Vr), "r2": 1 - rss / tss,
           "hc2": [mp.sqrt(V2[j, j]) for j in range(k)], "hc3": [mp.sqrt(V3[j, j]) for j in range(k)],
           "se": [mp.sqrt(rss / (n - k) * Vi[j, j]) for j in range(k)],
           "rob": [mp.sqrt(Vr[j, j]) for j in range(k)]}
    if groups is not None:
        tot = {}
        for i in range(n):
            t = tot.setdefault(groups[i], [mp.mpf(0)] * k)
            for a in range(k):
                t[a] += e[i] * X[i][a]
        C = mp.matrix(k, k)
        for t in tot.values():
            for a in range(k):
                for b in range(k):
                    C[a, b] += t[a] * t[b]
        G = len(tot)
        Vc = Vi * C * Vi * (mp.mpf(G) / (G - 1) * mp.mpf(n - 1) / (n - k))
        res["cl"] = [mp.sqrt(Vc[j, j]) for j in range(k)]
        res["Fcl"] = wald(Vc)
    return res


def check(design, fig, got, want, what):
    exact[(design, fig)] = want
    order.append((design, fig))
    d = digits.get((design, fig), 9.0)
    emit("lre %s %s %.1f %s" % (got, num(float(want)), d, what))


def fit_lines(design, names, res, clust, clust_groups=()):
    k = len(names) + 1
    rows = names + ["_cons"]
    emit("quietly _regress y %s" % " ".join(names))
    emit("matrix V = e(V)")
    emit("matrix b = e(b)")
    for j in range(k):
        check(design, "b%d" % j, "el(b,1,%d)" % (j + 1), res["b"][j], rows[j])
        check(design, "se%d" % j, "sqrt(el(V,%d,%d))" % (j + 1, j + 1), res["se"][j], "se_" + rows[j])
    check(design, "rss", "e(rss)", res["rss"], "rss")
    check(design, "r2", "e(r2)", res["r2"], "r2")
    for hc in ("hc2", "hc3"):
        emit("quietly _regress y %s, %s" % (" ".join(names), hc))
        emit("matrix V = e(V)")
        for j in range(k):
            check(design, "%s_%d" % (hc, j), "sqrt(el(V,%d,%d))" % (j + 1, j + 1), res[hc][j], hc + "_" + rows[j])
    emit("quietly _regress y %s, robust" % " ".join(names))
    emit("matrix V = e(V)")
    for j in range(k):
        check(design, "rob%d" % j, "sqrt(el(V,%d,%d))" % (j + 1, j + 1), res["rob"][j], "robust_" + rows[j])
    emit("assert e(df_m) == %d" % (k - 1))
    check(design, "Frob", "e(F)", res["Frob"], "F_robust")
    if clust:
        emit("quietly _regress y %s, cluster(%s)" % (" ".join(names), clust))
        emit("matrix V = e(V)")
        for j in range(k):
            check(design, "cl%d" % j, "sqrt(el(V,%d,%d))" % (j + 1, j + 1), res["cl"][j], "cluster_" + rows[j])
        # with fewer clusters than coefficients the variance's rank is below the slopes' count
        if len(set(clust_groups)) > k:
            emit("assert e(df_m) == %d" % (k - 1))
            check(design, "Fcl", "e(F)", res["Fcl"], "F_cluster")


def inline_case(design, names, cols, y, groups):
    emit("* " + design)
    emit("clear")
    emit("input double(y %s) g" % " ".join(names))
    for i in range(len(y)):
        emit(" ".join([num(y[i])] + [num(c[i]) for c in cols] + [str(groups[i])]))
    emit("end")
    fit_lines(design, names, sandwich(cols, y, groups), "g", groups)


emit("* generated by stats/linear/testdata/make_regress_robust_accuracy.py; do not edit")
emit("* robust and cluster standard errors against 50-digit sandwich variances: each to the")
emit("* correct digits stated for it. With $lre_report set each figure's digits are shown instead.")
emit("set more off")
emit("program define lre")
emit("    args got want digits what")
emit("    if \"$lre_report\" != \"\" {")
emit("        * a missing figure has no digits")
emit("        display \"LRE `what' \" %6.2f cond(missing(`got'), 0, min(17, -log10(max(abs(`got' - `want') / abs(`want'), 1e-17))))")
emit("        exit")
emit("    }")
emit("    * the reference is the 50-digit answer rounded to a double: half a unit in its last place more")
emit("    if abs(`got' - `want') > (10^(-`digits') + 1.2e-16) * abs(`want') {")
emit("        display as error \"`what': \" %21.0g `got' \" against \" %21.0g `want' \" (`digits' digits)\"")
emit("        exit 9")
emit("    }")
emit("end")

# year and its square: 50,000 observations made by integer formulas
n = 50000
year, g, y = [], [], []
for i in range(1, n + 1):
    t = (i * 7919) % 31
    gi = 1 + (i * 13) % 40
    u = (i * 48271) % 2147483647
    yi = 150000 + 420 * t + 35 * t * t + 300 * ((gi * 17) % 11 - 5) + u % (2001 + 40 * t) - (1000 + 20 * t)
    year.append(float(1990 + t))
    g.append(gi)
    y.append(yi / 100)
emit("* year and year^2, 50,000 observations, 40 groups")
emit("clear")
emit("set memory 40m")
emit("set obs 50000")
emit("generate double i = _n")
emit("generate double t = mod(i * 7919, 31)")
emit("generate double year = 1990 + t")
emit("generate double g = 1 + mod(i * 13, 40)")
emit("generate double u = mod(i * 48271, 2147483647)")
emit("generate double y = (150000 + 420 * t + 35 * t * t + 300 * (mod(g * 17, 11) - 5) + mod(u, 2001 + 40 * t) - (1000 + 20 * t)) / 100")
emit("generate double year2 = year^2")
emit("assert year2 == year * year")
fit_lines("year", ["year", "year2"], sandwich([year, [v * v for v in year]], y, g), "g", g)

# Longley
path = "/usr/lib/python3/dist-packages/statsmodels/datasets/longley/longley.csv"
with open(path) as f:
    rows = list(csv.DictReader(f))
lnames = ["GNPDEFL", "GNP", "UNEMP", "ARMED", "POP", "YEAR"]
inline_case("Longley", [s.lower() for s in lnames], [[float(r[s]) for r in rows] for s in lnames],
            [float(r["TOTEMP"]) for r in rows], [1 + i % 8 for i in range(1, len(rows) + 1)])

# cars: dist on speed to degree 4
with open(os.path.join(here, "cars.csv")) as f:
    rows = list(csv.DictReader(f))
sp = [float(r["speed"]) for r in rows]
inline_case("cars", ["speed", "speed2", "speed3", "speed4"], [[v ** p for v in sp] for p in range(1, 5)],
            [float(r["dist"]) for r in rows], [1 + i % 10 for i in range(1, len(rows) + 1)])

# swiss: fertility on the other five
with open(os.path.join(here, "swiss.csv")) as f:
    rows = list(csv.DictReader(f))
sn = ["agriculture", "examination", "education", "catholic", "infant"]
inline_case("swiss", sn, [[float(r[s]) for r in rows] for s in sn], [float(r["fertility"]) for r in rows],
            [1 + i % 6 for i in range(1, len(rows) + 1)])

# Wampler4 repeated: the plain standard errors on either side of 10,000 observations
x = [float(v) for v in range(21)]
for rep in (400, 600, 2000):
    design = "Wampler4 x %d" % rep
    cols = [[v ** p for v in x] * rep for p in range(1, 6)]
    yy = [float(v) for v in w4] * rep
    res = sandwich(cols, yy)
    emit("* " + design)
    emit("clear")
    emit("set obs 21")
    emit("generate double x = _n - 1")
    for p in range(2, 6):
        emit("generate double x%d = x^%d" % (p, p))
    emit("generate double y = .")
    for i, v in enumerate(w4):
        emit("quietly replace y = %s in %d" % (num(float(v)), i + 1))
    emit("expand %d" % rep)
    emit("quietly _regress y x x2 x3 x4 x5")
    emit("matrix V = e(V)")
    emit("matrix b = e(b)")
    for j, nm in enumerate(["x", "x2", "x3", "x4", "x5", "_cons"]):
        check(design, "b%d" % j, "el(b,1,%d)" % (j + 1), res["b"][j], nm)
        check(design, "se%d" % j, "sqrt(el(V,%d,%d))" % (j + 1, j + 1), res["se"][j], "se_" + nm)
    check(design, "rss", "e(rss)", res["rss"], "rss")

with open(os.path.join(here, "..", "..", "..", "tests", "do", "linear", "regress_robust_accuracy.do"), "w") as f:
    f.write("\n".join(out) + "\n")

# The table: --table BEFORE NOW, the outputs of the do-file run with $lre_report set on the build
# before and on the build now (lines "LRE what digits", in the order of the checks); R's digits
# from its figures in regress_robust_R.tsv.
if "--table" in sys.argv:
    a = sys.argv.index("--table")

    def measured(path):
        with open(path) as f:
            return [float(line.split()[-1]) for line in f if line.startswith("LRE ")]

    before, now = measured(sys.argv[a + 1]), measured(sys.argv[a + 2])
    assert len(before) == len(now) == len(order), (len(before), len(now), len(order))
    rd = {}
    with open(os.path.join(here, "regress_robust_R.tsv")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            d, fig, v = line.rstrip("\n").split("\t")
            want = exact[(d, fig)]
            err = abs(mp.mpf(v) - want) / abs(want)
            rd[(d, fig)] = min(17, float(-mp.log10(max(err, mp.mpf("1e-17")))))
    with open(os.path.join(here, "regress_robust_digits.tsv"), "w") as f:
        f.write("# design\tfigure (se plain, rob robust, cl cluster; by position, the constant last)\tbefore\tR\tnow\tstated\n")
        for (d, fig), b, n in zip(order, before, now):
            r = rd.get((d, fig))
            stated = min(15.0, int(n * 10) / 10.0)
            f.write("%s\t%s\t%.1f\t%s\t%.1f\t%.1f\n" % (d, fig, int(b * 10) / 10.0, "" if r is None else "%.1f" % (int(r * 10) / 10.0), int(n * 10) / 10.0, stated))
