#!/usr/bin/python3
# Cross products of one-hot anova and manova designs, the golden file of design_test.cpp.
# Data (obs j = 1..40): a = j%3+1, b = (7j)%4, x = (5j)%7-3, y = (j*j)%11, z = (3j)%5, w = j%3+1.
# Column order: dependent variables, constant, then the terms in term-number order (fewer
# variables first, an exchange sort on the counts), each term's observed cells ascending by
# the levels of its variables in the order written. Run: /usr/bin/python3 make_anova_xprod.py
import numpy as np

n = 40
j = np.arange(1, n + 1)
data = {"a": j % 3 + 1, "b": (7 * j) % 4, "x": (5 * j) % 7 - 3, "y": (j * j) % 11, "z": (3 * j) % 5,
        "w": j % 3 + 1}
data = {k: v.astype(float) for k, v in data.items()}

def term_order(terms):
    cnt = [len(t) for t in terms]
    at = list(range(len(terms)))
    for a in range(len(cnt)):
        for b in range(a + 1, len(cnt)):
            if cnt[b] < cnt[a]:
                cnt[a], cnt[b] = cnt[b], cnt[a]
                at[a], at[b] = at[b], at[a]
    return [terms[i] for i in at]

def design(deps, terms, cont, wname=None, wkind=None):
    w = np.ones(n) if wname is None else data[wname].copy()
    if wkind == "aw":
        w = w / w.mean()
    cols = [data[d] for d in deps] + [np.ones(n)]
    for t in term_order(terms):
        cat = [v for v in t if v not in cont]
        prod = np.ones(n)
        for v in t:
            if v in cont:
                prod = prod * data[v]
        keys = sorted(set(tuple(data[v][i] for v in cat) for i in range(n)))
        for k in keys:
            ind = np.array([tuple(data[v][i] for v in cat) == k for i in range(n)], dtype=float)
            cols.append(ind * prod)
    X = np.column_stack(cols)
    return X.T @ (X * w[:, None])

cases = [
    ("y a b a*b, nodev", ["y"], [["a"], ["b"], ["a", "b"]], set(), None, None),
    ("y a*b a, nodev", ["y"], [["a", "b"], ["a"]], set(), None, None),
    ("y a b|a, nodev", ["y"], [["a"], ["b", "a"]], set(), None, None),
    ("y a x a*x, continuous(x) nodev", ["y"], [["a"], ["x"], ["a", "x"]], {"x"}, None, None),
    ("y a b [fw=w], nodev", ["y"], [["a"], ["b"]], set(), "w", "fw"),
    ("y a b*a [aw=w], nodev", ["y"], [["a"], ["b", "a"]], set(), "w", "aw"),
    ("y z = a b a*b, nodev", ["y", "z"], [["a"], ["b"], ["a", "b"]], set(), None, None),
    ("y z = a x*a [fw=w], continuous(x) nodev", ["y", "z"], [["a"], ["x", "a"]], {"x"}, "w", "fw"),
]
with open("anova_xprod.txt", "w") as f:
    for line, deps, terms, cont, wn, wk in cases:
        M = design(deps, terms, cont, wn, wk)
        f.write("%s\n%d\n" % (line, M.shape[0]))
        for row in M:
            f.write(" ".join(repr(float(v)) for v in row) + "\n")
