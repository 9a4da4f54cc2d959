#!/usr/bin/python3
"""Writes cluster_reference.tsv, the reference of the cluster tests (run from any folder;
needs scipy and R with the packages proxy and cluster; the tests themselves need neither).

Rows (tab-separated, numbers as hexadecimal floats so nothing is lost in the text):
  data  <name> <m> <n> <m*n values, row by row>
  pair  <data> <measure options> <m(m-1)/2 values>  dissimilarities D(i,j), i=2..m, j<i, as the
        linkage stores them (similarities as 1 - S)
  comp  <data> <measure options> <flags> <compare> <m values>  computemeasures against row
        <compare>; flags: propvars and/or propcompares, or "-"
  link  <data> <method> <measure> <m-1 merge heights in merge order> "|" <m(m-1)/2 cophenetic
        distances, or "-" where the heights reverse>
  slink <data> <measure> <m-1 single-linkage heights, ascending>  scipy's linkage(method="single")
  kmeans <name> <N> <n> <k> <N*n values> | <k*n seeds> | <N clusters> | <k*n centers>  R's
        kmeans(algorithm = "Lloyd") from the given seeds

Where an outside oracle defines a value it is the value written: scipy's pdist (its
sokalsneath is our antiDice; its dice, jaccard, rogerstanimoto, russellrao and yule are
1 - S of ours, hamming is 1 - matching), R's proxy::dist (Kulczynski2, Ochiai, Hamman, Phi)
and cluster::daisy(metric = "gower"); the measures no oracle knows (Anderberg, Sneath, Gower2)
and the special cases where a formula divides by zero come from the exact rational formulas
below, which the script checks against the oracles wherever both are defined. Linkage
heights and cophenetic distances are R's hclust and cophenetic."""
import math
import os
import random
import subprocess
from fractions import Fraction as F

import numpy as np
from scipy.spatial.distance import pdist

here = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261217)
TOL = 1e-12


def hx(v):
    return float(v).hex()


# ---- exact binary similarities (the special cases first) -------------------------------
def binsim(code, a, b, c, d, n):
    if code == "Kulczynski":
        if (a + b) + (a + c) == 0: return F(1)
        if a == 0: return F(0)
        return (a / (a + b) + a / (a + c)) / 2
    if code == "Anderberg":
        if a + d == n: return F(1)
        if a + b in (0, n) or a + c in (0, n): return F(0)
        return (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d)) / 4
    if code == "Hamann": return ((a + d) - (b + c)) / n
    if code == "matching": return (a + d) / n
    if code == "Jaccard": return F(1) if d == n else a / (n - d)
    if code == "Russell": return a / n
    if code == "Dice": return F(1) if d == n else 2 * a / (n + a - d)
    if code == "antiDice": return F(1) if d == n else a / (2 * (n - d) - a)
    if code == "Rogers": return (a + d) / (2 * n - (a + d))
    if code == "Sneath": return 2 * (a + d) / (n + (a + d))
    if code == "Ochiai":
        if (a + b) + (a + c) == 0: return 1.0
        if a == 0: return 0.0
        return float(a) / math.sqrt((a + b) * (a + c))
    if code == "Yule":
        if b + c == 0: return F(1)
        if a + d == 0: return F(-1)
        if a * d - b * c == 0: return F(0)
        return (a * d - b * c) / (a * d + b * c)
    if code == "Gower2":
        if a + d == n: return 1.0
        if a * d == 0: return 0.0
        return float(a * d) / math.sqrt((a + b) * (a + c) * (d + b) * (d + c))
    if code == "Pearson":
        if b + c == 0: return 1.0
        if a + d == 0: return -1.0
        if a * d - b * c == 0: return 0.0
        return float(a * d - b * c) / math.sqrt((a + b) * (a + c) * (d + b) * (d + c))
    raise ValueError(code)


BINARY = ["Kulczynski", "Anderberg", "Hamann", "matching", "Jaccard", "Russell", "Dice", "antiDice",
          "Rogers", "Sneath", "Ochiai", "Yule", "Gower2", "Pearson"]


def abcd(x, y, propx=False, propy=False):
    a = b = c = d = F(0)
    for xv, yv in zip(x, y):
        xv = F(xv) if propx else F(1 if xv != 0 else 0)
        yv = F(yv) if propy else F(1 if yv != 0 else 0)
        a += xv * yv
        b += xv * (1 - yv)
        c += (1 - xv) * yv
        d += (1 - xv) * (1 - yv)
    return a, b, c, d


def special(code, a, b, c, d, n):
    """Whether one of the special cases (not the formula) gives S."""
    return {"Kulczynski": (a + b) + (a + c) == 0 or a == 0,
            "Anderberg": a + d == n or a + b in (0, n) or a + c in (0, n),
            "Jaccard": d == n, "Dice": d == n, "antiDice": d == n,
            "Ochiai": (a + b) + (a + c) == 0 or a == 0,
            "Yule": b + c == 0 or a + d == 0 or a * d - b * c == 0,
            "Gower2": a + d == n or a * d == 0,
            "Pearson": b + c == 0 or a + d == 0 or a * d - b * c == 0}.get(code, False)


def pair_special(X, code):
    n = len(X[0])
    return [special(code, *abcd(X[i], X[j]), n) for i in range(1, len(X)) for j in range(i)]


def pair_binary(X, code):
    out = []
    n = len(X[0])
    for i in range(1, len(X)):
        for j in range(i):
            a, b, c, d = abcd(X[i], X[j])
            s = binsim(code, a, b, c, d, F(n))
            out.append(float(2 * (1 - (a + d) / n)) if code == "Hamann" else float(1 - s))
    return out


# ---- R ---------------------------------------------------------------------------------
def r_eval(script):
    res = subprocess.run(["Rscript", "--vanilla", "-e", script], capture_output=True, text=True, check=True)
    return [float.fromhex(t) if t.startswith(("0x", "-0x")) else float(t) for t in res.stdout.split()]


def r_matrix(X):
    vals = ",".join(repr(float(v)) for row in X for v in row)
    return "X <- matrix(c(%s), nrow=%d, byrow=TRUE)" % (vals, len(X))


def r_lower(expr):
    """The strict lower triangle of an R dist, row by row (i=2..m, j<i), as hex."""
    return ("D <- as.matrix(%s); m <- nrow(D); v <- c(); for (i in 2:m) for (j in 1:(i-1)) "
            "v <- c(v, D[i,j]); cat(sprintf('%%a', v), sep='\\n')" % expr)


def check(name, ours, oracle, skip=None):
    for k, (u, v) in enumerate(zip(ours, oracle)):
        if skip and skip(k):
            continue
        assert abs(u - v) <= TOL * max(1.0, abs(v)), (name, k, u, v)


def tri_index(m):
    return [(i, j) for i in range(1, m) for j in range(i)]


# ---- data -----------------------------------------------------------------------------
data = {}
# Binary rows hitting the special cases: zeros only, identical rows, complements, all ones.
data["bin"] = [
    [0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0], [1, 0, 1, 1, 0, 0], [1, 0, 1, 1, 0, 0],
    [0, 1, 0, 0, 1, 1], [1, 1, 1, 1, 1, 1], [1, 1, 0, 1, 0, 1], [0, 0, 1, 0, 0, 0],
    [1, 0, 0, 0, 0, 1], [0, 1, 1, 1, 1, 0],
]
data["binrand"] = [[rng.randint(0, 1) for _ in range(9)] for _ in range(14)]
# Values other than 0 and 1 are present (missing as well: the tests write 8.98e307 as is).
data["binvals"] = [[rng.choice([0, 0, 2, -1, 0.5, 1]) for _ in range(7)] for _ in range(9)]
data["cont"] = [[round(rng.gauss(0, 2), 6) for _ in range(5)] for _ in range(12)]
data["cont"][3][1] = 0.0           # Canberra: a zero against a non-zero
data["cont"][4][2] = data["cont"][7][2]   # and equal values
data["cont"][5] = [0.0] * 5        # zero row: angle special case
data["cont"][6] = [1.5] * 5        # constant row: correlation special case
data["cont"][8] = [-2.25] * 5
data["prop"] = [[rng.choice([0, 0.25, 0.5, 0.75, 1, rng.random()]) for _ in range(5)] for _ in range(8)]
data["mixed"] = [[rng.randint(0, 1), round(rng.uniform(0, 10), 4), rng.randint(0, 1),
                  round(rng.gauss(5, 3), 4), rng.choice([1.0, 2.0, 3.5])] for _ in range(11)]
data["tree"] = [[round(rng.uniform(0, 100), 6) for _ in range(3)] for _ in range(16)]

lines = []
for name, X in data.items():
    lines.append(["data", name, str(len(X)), str(len(X[0]))] + [hx(v) for row in X for v in row])

# ---- pairwise measures ----------------------------------------------------------------
SCIPY_ONE_MINUS = {"Dice": "dice", "Jaccard": "jaccard", "Rogers": "rogerstanimoto",
                   "Russell": "russellrao", "Yule": "yule", "antiDice": "sokalsneath"}
PROXY = {"Kulczynski": "Kulczynski2", "Ochiai": "Ochiai", "Hamann": "Hamman", "Pearson": "Phi"}

for name in ("bin", "binrand", "binvals"):
    X = data[name]
    B = np.array([[v != 0 for v in row] for row in X])
    m = len(X)
    for code in BINARY:
        ours = pair_binary(X, code)
        sp = pair_special(X, code)
        idx = tri_index(m)
        if code in SCIPY_ONE_MINUS:
            ref = list(pdist(B, SCIPY_ONE_MINUS[code]))
            # pdist's order is (0,1),(0,2)..; ours (1,0),(2,0),(2,1)...
            ref = [ref[m * j - j * (j + 1) // 2 + (i - j - 1)] for i, j in idx]
            check((name, code), ours, ref, skip=lambda k: sp[k] or not math.isfinite(ref[k]))
        if code == "matching":
            ref = list(pdist(B, "hamming"))
            ref = [ref[m * j - j * (j + 1) // 2 + (i - j - 1)] for i, j in idx]
            check((name, code), ours, ref)
        if code in PROXY:
            rs = "suppressMessages(library(proxy)); %s; X <- X != 0; " % r_matrix(X)
            ref = r_eval(rs + r_lower("proxy::simil(X, method='%s')" % PROXY[code]))
            ref = [2 * (1 - (r + 1) / 2) if code == "Hamann" else 1 - r for r in ref]
            check((name, code), ours, ref, skip=lambda k: sp[k] or not math.isfinite(ref[k]))
        lines.append(["pair", name, code] + [hx(v) for v in ours])

X = np.array(data["cont"])
m = len(X)
idx = tri_index(m)


def reorder(ref):
    return [ref[m * j - j * (j + 1) // 2 + (i - j - 1)] for i, j in idx]


cont = {
    "L2": pdist(X, "euclidean"), "L1": pdist(X, "cityblock"), "L2squared": pdist(X, "sqeuclidean"),
    "Linfinity": pdist(X, "chebyshev"), "L(1.5)": pdist(X, "minkowski", p=1.5),
    "L(3)": pdist(X, "minkowski", p=3), "Lpower(3)": pdist(X, "minkowski", p=3) ** 3,
    "Lpower(0.5)": pdist(X, "minkowski", p=0.5) ** 0.5,
    "Canberra": pdist(X, "canberra"),
}
for opt, ref in cont.items():
    lines.append(["pair", "cont", opt] + [hx(v) for v in reorder(list(ref))])
# correlation and angle: scipy's 1 - r and 1 - cos, with our rules where a row has no spread
corr = reorder(list(pdist(X, "correlation")))
ang = reorder(list(pdist(X, "cosine")))
for k, (i, j) in enumerate(idx):
    si = float(np.sum((X[i] - X[i].mean()) ** 2)); sj = float(np.sum((X[j] - X[j].mean()) ** 2))
    if si == 0 or sj == 0: corr[k] = 0.0 if si == 0 and sj == 0 else 1.0
    qi = float(np.sum(X[i] ** 2)); qj = float(np.sum(X[j] ** 2))
    if qi == 0 or qj == 0: ang[k] = 0.0 if qi == 0 and qj == 0 else 1.0
lines.append(["pair", "cont", "correlation"] + [hx(v) for v in corr])
lines.append(["pair", "cont", "angle"] + [hx(v) for v in ang])

G = data["mixed"]
ref = r_eval("suppressMessages(library(cluster)); %s; " % r_matrix(G) +
             r_lower("daisy(as.data.frame(X), metric='gower')"))
lines.append(["pair", "mixed", "Gower"] + [hx(v) for v in ref])

# ---- computemeasures ------------------------------------------------------------------
for name, flags, t in (("bin", "-", 3), ("binrand", "-", 5), ("binvals", "-", 2), ("prop", "propvars", 4),
                       ("prop", "propcompares", 2), ("prop", "propvars propcompares", 6)):
    X = data[name]
    y = X[t - 1]
    pv, pc = "propvars" in flags, "propcompares" in flags
    n = len(y)
    for code in BINARY:
        vals = []
        for x in X:
            a, b, c, d = abcd(x, y, pv, pc)
            if code == "Hamann":
                vals.append(float(2 * binsim("matching", a, b, c, d, F(n)) - 1))
            else:
                vals.append(float(binsim(code, a, b, c, d, F(n))))
        lines.append(["comp", name, code, flags, str(t)] + [hx(v) for v in vals])
Xc = data["cont"]
t = 2
for opt, metric, kw, post in (("L2", "euclidean", {}, None), ("L1", "cityblock", {}, None),
                              ("L(1.5)", "minkowski", {"p": 1.5}, None),
                              ("Lpower(3)", "minkowski", {"p": 3}, 3.0), ("Canberra", "canberra", {}, None),
                              ("Linfinity", "chebyshev", {}, None), ("L2squared", "sqeuclidean", {}, None),
                              ("correlation", "correlation", {}, "sim"), ("angle", "cosine", {}, "sim")):
    vals = []
    for x in Xc:
        v = float(pdist(np.array([x, Xc[t - 1]]), metric, **kw)[0])
        if post == 3.0: v = v ** 3
        if post == "sim":
            z = np.array(x); w = np.array(Xc[t - 1])
            if metric == "correlation": z = z - z.mean(); w = w - w.mean()
            sz, sw = float(np.sum(z * z)), float(np.sum(w * w))
            v = (1.0 if sz == 0 and sw == 0 else 0.0) if sz * sw == 0 else 1 - v
        vals.append(v)
    lines.append(["comp", "cont", opt, "-", str(t)] + [hx(v) for v in vals])

# ---- linkage --------------------------------------------------------------------------
T = data["tree"]
for measure, rdist in (("L2", "dist(X)"), ("L1", "dist(X, method='manhattan')")):
    for ours, rname in (("average", "average"), ("complete", "complete"), ("single", "single"),
                        ("median", "median"), ("waverage", "mcquitty"), ("centroid", "centroid"),
                        ("wards", "ward.D")):
        script = (r_matrix(T) + "; h <- hclust(%s, method='%s'); cat(sprintf('%%a', h$height), sep='\\n'); "
                  "cat('|\\n'); " % (rdist, rname) + r_lower("cophenetic(h)").replace("cat(sprintf", "cat(sprintf", 1))
        res = subprocess.run(["Rscript", "--vanilla", "-e", script], capture_output=True, text=True, check=True)
        hpart, cpart = res.stdout.split("|")
        heights = [float.fromhex(t) for t in hpart.split()]
        coph = [float.fromhex(t) for t in cpart.split()]
        monotone = all(heights[k] <= heights[k + 1] for k in range(len(heights) - 1))
        lines.append(["link", "tree", ours, measure] + [hx(v) for v in heights] + ["|"] +
                     ([hx(v) for v in coph] if monotone else ["-"]))

# single linkage by pointers: the sorted merge heights of scipy's linkage(method="single")
from scipy.cluster.hierarchy import linkage as sp_linkage
for name, opt, metric in (("tree", "L1", "cityblock"), ("tree", "L2", "euclidean"),
                          ("tree", "Linfinity", "chebyshev"), ("binrand", "Jaccard", "jaccard")):
    A = np.array(data[name], dtype=float)
    Z = sp_linkage(pdist(A != 0 if metric == "jaccard" else A, metric), method="single")
    hs = sorted(float(h) for h in Z[:, 2])
    if metric == "jaccard":
        hs = sorted(1 - h for h in hs)   # similarities
    lines.append(["slink", name, opt] + [hx(v) for v in hs])

# k means from given seeds: R's kmeans(algorithm = "Lloyd") clusters and centers
for name, npts, k in (("km3", 40, 3), ("km5", 60, 5)):
    X = [[round(rng.gauss(10 * (i % k), 3), 6), round(rng.gauss(5 * (i % k), 4), 6), round(rng.uniform(0, 20), 6)]
         for i in range(npts)]
    S = [[round(rng.uniform(0, 10 * k), 6), round(rng.uniform(0, 5 * k), 6), round(rng.uniform(0, 20), 6)]
         for _ in range(k)]
    res = r_eval(r_matrix(X) + "; S <- matrix(c(%s), nrow=%d, byrow=TRUE); " % (",".join(repr(v) for r in S for v in r), k) +
                 "km <- kmeans(X, centers=S, algorithm='Lloyd', iter.max=100); "
                 "cat(sprintf('%a', as.numeric(km$cluster)), sprintf('%a', as.numeric(t(km$centers))), sep='\\n')")
    cl, cen = res[:npts], res[npts:]
    lines.append(["kmeans", name, str(npts), "3", str(k)] + [hx(v) for r in X for v in r] + ["|"] +
                 [hx(v) for r in S for v in r] + ["|"] + [hx(v) for v in cl] + ["|"] + [hx(v) for v in cen])

with open(os.path.join(here, "cluster_reference.tsv"), "w") as f:
    f.write("# made by make_cluster_reference.py; see its docstring for the rows\n")
    for row in lines:
        f.write("\t".join(row) + "\n")

# ==== matrix dissimilarity ===============================================================
# dissim_reference.tsv rows:
#   data <name> <m> <n> <values row by row>   (missing values written as "." )
#   dis  <data> <obs|var> <options> <k> <k*k values row by row>  (missing as ".")
# Similarities stay similarities unless a conversion is asked for. Binary measures follow the
# same exact formulas (checked above against scipy and proxy); under proportions the counts
# are sums of products, the margins a+b and a+c sums of x and of y.
MISS = None


def sim_matrix(items, code, prop):
    k = len(items)
    p = len(items[0])
    S = [[0.0] * k for _ in range(k)]
    self_too = prop or code == "Russell"
    for i in range(k):
        for j in range(i if self_too else i + 1, k):
            x, y = items[i], items[j]
            if prop:
                a = sum(F(u) * F(v) for u, v in zip(x, y)); b = sum(F(u) * (1 - F(v)) for u, v in zip(x, y))
                c = sum((1 - F(u)) * F(v) for u, v in zip(x, y)); d = sum((1 - F(u)) * (1 - F(v)) for u, v in zip(x, y))
            else:
                a, b, c, d = abcd(x, y)
            if code == "Hamann":
                s = float(2 * binsim("matching", a, b, c, d, F(p)) - 1)
            else:
                s = float(binsim(code, a, b, c, d, F(p)))
            S[i][j] = S[j][i] = s
        if not self_too:
            S[i][i] = 1.0
    return S


def dist_matrix(items, opt):
    A = np.array(items, dtype=float)
    metric = {"L2": ("euclidean", {}, 1), "L1": ("cityblock", {}, 1), "L2squared": ("sqeuclidean", {}, 1),
              "Linfinity": ("chebyshev", {}, 1), "L(1.5)": ("minkowski", {"p": 1.5}, 1),
              "Lpower(3)": ("minkowski", {"p": 3}, 3), "Canberra": ("canberra", {}, 1)}[opt]
    from scipy.spatial.distance import squareform
    D = squareform(pdist(A, metric[0], **metric[1])) ** metric[2]
    return D.tolist()


def cos_matrix(items, centred):
    A = np.array(items, dtype=float)
    k = len(items)
    S = [[1.0] * k for _ in range(k)]
    ref = pdist(A, "correlation" if centred else "cosine")
    from scipy.spatial.distance import squareform
    R = 1 - squareform(ref)
    for i in range(k):
        for j in range(i + 1, k):
            zi, zj = A[i] - (A[i].mean() if centred else 0), A[j] - (A[j].mean() if centred else 0)
            si, sj = float(zi @ zi), float(zj @ zj)
            if si == 0 and sj == 0: v = 1.0
            elif si * sj == 0: v = 0.0
            else: v = float(R[i][j])
            S[i][j] = S[j][i] = v
    return S


def gower_matrix(X, byobs):
    """A replay of the Gower rules: binary variables (non-missing values 0/1) count
    mismatches; others |difference| / range, the range per variable (observations) or per
    observation (variables); pairs skip missing values; no common value gives missing."""
    m, nv = len(X), len(X[0])
    binv = [all(X[r][v] is MISS or X[r][v] in (0, 1) for r in range(m)) for v in range(nv)]
    if byobs:
        rng_ = []
        for v in range(nv):
            vals = [X[r][v] for r in range(m) if X[r][v] is not MISS]
            rng_.append(max(vals) - min(vals) if vals else None)
        items = X
    else:
        rng_ = []
        for r in range(m):
            vals = [X[r][v] for v in range(nv) if X[r][v] is not MISS]
            rng_.append(max(vals) - min(vals) if vals else None)
        items = [[X[r][v] for r in range(m)] for v in range(nv)]
    k = len(items)
    D = [[0.0] * k for _ in range(k)]
    for i in range(k):
        for j in range(i + 1, k):
            s = 0.0; cnt = 0
            for t in range(len(items[i])):
                x, y = items[i][t], items[j][t]
                if x is MISS or y is MISS: continue
                cnt += 1
                isbin = binv[t] if byobs else (binv[i] and binv[j])
                if isbin:
                    if x != y: s += 1
                elif rng_[t] != 0:
                    s += abs(y - x) / rng_[t]
            D[i][j] = D[j][i] = (s / cnt) if cnt else None
    return D


def convert(S, how):
    k = len(S)
    if how == "oneminus":
        return [[1 - S[i][j] for j in range(k)] for i in range(k)]
    D = [[0.0] * k for _ in range(k)]
    for i in range(k):
        for j in range(i + 1, k):
            r = S[i][i] + S[j][j] - 2 * S[i][j]
            D[i][j] = D[j][i] = math.sqrt(r) if r >= 0 else None
    return D


def cell(v):
    return "." if v is None else hx(v)


dlines = []
ddata = {
    "bin": data["bin"][:8],
    "prop": data["prop"],
    "cont": data["cont"][:9],
    "gmiss": [[1, 2.5, 0, None], [0, 7.0, 1, 3.0], [None, 1.0, 1, 3.0], [1, None, 0, 9.5],
              [0, 4.25, None, None], [1, 3.0, 1, 1.0]],
}
for name, X in ddata.items():
    dlines.append(["data", name, str(len(X)), str(len(X[0]))] + [cell(v) for row in X for v in row])


def emit(name, mode, opts, M):
    dlines.append(["dis", name, mode, opts, str(len(M))] + [cell(v) for row in M for v in row])


for mode in ("obs", "var"):
    for name in ("bin", "prop"):
        X = ddata[name]
        items = X if mode == "obs" else [list(col) for col in zip(*X)]
        for code in BINARY:
            for prop in ((False, True) if name == "prop" else (False,)):
                if name == "prop" and not prop:
                    continue
                S = sim_matrix(items, code, prop)
                opts = code + (" proportions" if prop else "")
                if mode == "var": opts += " variables"
                emit(name, mode, opts, S)
                if code in ("Jaccard", "matching", "Russell"):
                    emit(name, mode, opts + " dissim(oneminus)", convert(S, "oneminus"))
                    emit(name, mode, opts + " dissim(standard)", convert(S, "standard"))
    X = ddata["cont"]
    items = X if mode == "obs" else [list(col) for col in zip(*X)]
    suffix = " variables" if mode == "var" else ""
    for opt in ("L2", "L1", "L2squared", "Linfinity", "L(1.5)", "Lpower(3)", "Canberra"):
        emit("cont", mode, opt + suffix, dist_matrix(items, opt))
    C = cos_matrix(items, True)
    emit("cont", mode, "correlation" + suffix, C)
    emit("cont", mode, "correlation dissim(standard)" + suffix, convert(C, "standard"))
    emit("cont", mode, "angle" + suffix, cos_matrix(items, False))
    emit("gmiss", mode, "Gower" + suffix, gower_matrix(ddata["gmiss"], mode == "obs"))

# Gower on complete mixed data agrees with daisy
G = data["mixed"]
ref = r_eval("suppressMessages(library(cluster)); %s; D <- as.matrix(daisy(as.data.frame(X), metric='gower')); "
             "cat(sprintf('%%a', t(D)), sep='\\n')" % r_matrix(G))
mine = gower_matrix(G, True)
check("gower replay", [v for row in mine for v in row], ref)
k = len(G)
emit("mixed", "obs", "Gower", [ref[i * k:(i + 1) * k] for i in range(k)])
dlines.insert(0, ["data", "mixed", str(len(G)), str(len(G[0]))] + [cell(v) for row in G for v in row])

with open(os.path.join(here, "dissim_reference.tsv"), "w") as f:
    f.write("# made by make_cluster_reference.py; see its matrix dissimilarity section for the rows\n")
    for row in dlines:
        f.write("\t".join(row) + "\n")
