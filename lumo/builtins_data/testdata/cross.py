#!/usr/bin/env python3
"""Makes cross.golden: data matrices with missing rows, weights, constants and means, and what
cross(), crossdev(), their quad forms and invsym() must give for them.

- cross and crossdev: numpy's X1.T @ diag(w) @ Z1 over the used rows (rows of X, Z and w without
  a missing value), with the bound 1e-13 times the sum of the absolute terms of each element.
- quadcross and quadcrossdev: the exact rational sum of the terms, each term the double product the
  built-in forms (products are not compensated), with the compensated-sum bound
  2^-52 |exact| + n^2 2^-104 sum |terms|.
- invsym: numpy.linalg.inv of positive definite matrices, to 1e-12 in mreldif.

Run: /usr/bin/python3 cross.py > cross.golden
Block format, one line each: "case <name> <form>", then "<arg> <rows> <cols> <values>" for each
argument in call order, then "want", "bound" (per element) and "end". Values are hex floats,
"." the missing value."""
import random
from fractions import Fraction

import numpy as np

MISS = float.fromhex("0x1p1023")
rng = random.Random(20261217)
out = []


def hexs(vals):
    return " ".join("." if v == MISS else float.hex(float(v)) for v in vals)


def emit(tag, m):
    m = np.atleast_2d(np.asarray(m, dtype=float))
    out.append(f"{tag}\t{m.shape[0]} {m.shape[1]}\t{hexs(m.ravel())}")


def draw(scale):
    return rng.uniform(-1, 1) * scale


def datamat(n, p, miss, scales):
    x = np.array([[draw(rng.choice(scales)) for _ in range(p)] for _ in range(n)], dtype=float).reshape(n, p)
    for i in range(n):
        for j in range(p):
            if rng.random() < miss:
                x[i, j] = MISS
    return x


def used_rows(X, Z, w, scalarx):
    n = Z.shape[0]
    keep = []
    for i in range(n):
        ok = all(v < MISS for v in Z[i])
        if ok and not scalarx:
            ok = all(v < MISS for v in X[i])
        if ok and w is not None and w.size == n:
            ok = w.ravel()[i] < MISS
        keep.append(ok)
    return np.array(keep, dtype=bool)


def design(M, used, c, mean, ec, scalar=None):
    """Rows of the left or right factor as the built-in forms them (deviations rounded once)."""
    if scalar is not None:
        col = np.full((int(used.sum()), 1), scalar - (mean[0] if mean is not None else 0.0))
        A = col
    else:
        A = M[used].copy()
        if mean is not None:
            A = A - np.asarray(mean[: M.shape[1]])
    if c:
        A = np.hstack([A, np.full((A.shape[0], 1), ec)])
    return A


def terms(A, B, g, sym):
    """The double products the kernels add, element by element: [(j, l)] -> list of terms."""
    r, s = A.shape[1], B.shape[1]
    T = [[[] for _ in range(s)] for _ in range(r)]
    for u in range(A.shape[0]):
        for j in range(r):
            if sym:
                o = A[u, j] if g is None else g[u] * A[u, j]
                for l in range(s):
                    T[j][l].append(float(o * B[u, l]) if l <= j else float((g[u] * A[u, l] if g is not None else A[u, l]) * B[u, j]))
            else:
                t = (1.0 if g is None else g[u]) * A[u, j]
                for l in range(s):
                    T[j][l].append(float(t * B[u, l]))
    return T


def case(name, form, args, X, Z, w=None, xc=None, zc=None, x=None, z=None, sym=False, quad=False):
    n = Z.shape[0]
    scalarx = X.shape[0] != n
    cx = 0 if xc is None else int(xc != 0)
    cz = 0 if zc is None else int(zc != 0)
    used = used_rows(X, Z, w, scalarx)
    if scalarx and X[0, 0] >= MISS:
        used[:] = False
    scalarw = w is not None and w.size != n
    if scalarw and w.ravel()[0] >= MISS:
        used[:] = False
    p = 1 if scalarx else X.shape[1]
    ex = 1.0 if x is None or x.size == p else 1.0 - x.ravel()[p]
    ez = 1.0 if z is None or z.size == Z.shape[1] else 1.0 - z.ravel()[Z.shape[1]]
    A = design(X, used, cx, None if x is None else x.ravel(), ex, X[0, 0] if scalarx else None)
    B = design(Z, used, cz, None if z is None else z.ravel(), ez)
    if w is None:
        gw = None
    elif scalarw:
        gw = None if sym else np.full(int(used.sum()), w.ravel()[0])
    else:
        gw = w.ravel()[used]
    W = np.ones(A.shape[0]) if gw is None else gw
    want = A.T @ np.diag(W) @ B
    absw = np.abs(A).T @ np.diag(np.abs(W)) @ np.abs(B)
    if sym and scalarw:
        want = want * w.ravel()[0]
        absw = absw * abs(w.ravel()[0])
    if quad:
        T = terms(A, B, gw, sym)
        exact = np.zeros_like(want)
        bound = np.zeros_like(want)
        for j in range(want.shape[0]):
            for l in range(want.shape[1]):
                e = sum((Fraction(t) for t in T[j][l]), Fraction(0))
                sa = sum(abs(t) for t in T[j][l])
                k = len(T[j][l])
                exact[j, l] = float(e)
                bound[j, l] = 2.0 ** -52 * abs(float(e)) + k * k * 2.0 ** -104 * sa + 1e-300
        if sym and scalarw:
            exact = exact * w.ravel()[0]
            bound = bound * abs(w.ravel()[0]) * 2
        want, absb = exact, bound
    else:
        absb = 1e-13 * absw + 1e-300
    out.append(f"case\t{name}\t{form}")
    for tag, m in args:
        emit(tag, m)
    emit("want", want)
    emit("bound", absb)
    out.append("end")


def run_cross(tag, quad, dev):
    fn = ("quad" if quad else "") + ("crossdev" if dev else "cross")
    for k in range(8):
        n = rng.randint(0, 40) if k else 0
        p, q = rng.randint(0, 5), rng.randint(1, 5)
        scales = [1e16, 1.0, 1e-3] if quad else [1.0, 10.0, 1e3]
        X = datamat(n, p, 0.05, scales)
        same = k % 2 == 1
        Z = X if same else datamat(n, q, 0.05, scales)
        if same:
            q = p
        xc = [None, 1.0, 0.0, MISS][k % 4]
        zc = None if xc is None else [1.0, 0.0][k % 2] if not same else xc
        wkind = k % 3
        w = None
        if wkind == 1:
            w = np.array([[rng.choice([0.0, 0.5, 2.0, 3.25, MISS]) for _ in range(n)]]).reshape(n, 1)
        elif wkind == 2:
            w = np.array([[2.5]])
        x = z = None
        if dev:
            cxv = 0 if xc is None else int(xc != 0)
            x = np.array([[draw(1.0) for _ in range(p + (cxv if k % 2 else 0))]]).reshape(1, -1)
            if same:
                z = x
            else:
                czv = 0 if zc is None else int(zc != 0)
                z = np.array([[draw(1.0) for _ in range(q + (czv if k % 4 == 1 else 0))]]).reshape(1, -1)
        args = [("X", X)]
        if xc is not None:
            args.append(("xc", [[xc]]))
        if dev:
            args.append(("x", x))
        if w is not None:
            args.append(("w", w))
        args.append(("Z", "same" if same else Z))
        if zc is not None:
            args.append(("zc", [[zc]]))
        if dev:
            args.append(("z", "samex" if same else z))
        # "same" marks the very object passed twice (the symmetric path when the flags agree).
        real_args = []
        for a, m in args:
            if isinstance(m, str):
                out_tag = a + ":" + m
                real_args.append((out_tag, np.zeros((0, 0))))
            else:
                real_args.append((a, m))
        sym = same and (xc == zc)
        case(f"{tag}{k}", fn, real_args, X, Z, w, xc, zc, x, z, sym=sym, quad=quad)


run_cross("c", False, False)
run_cross("q", True, False)
run_cross("d", False, True)
run_cross("qd", True, True)

# A scalar X: its value times the column sums of Z.
Z = datamat(7, 3, 0.1, [1.0])
case("s0", "cross", [("X", [[2.0]]), ("Z", Z)], np.array([[2.0]]), Z)
case("s1", "cross", [("X", [[2.0]]), ("xc", [[1.0]]), ("w", np.arange(1.0, 8.0).reshape(7, 1)), ("Z", Z), ("zc", [[1.0]])],
     np.array([[2.0]]), Z, w=np.arange(1.0, 8.0).reshape(7, 1), xc=1.0, zc=1.0)

for k, n in enumerate([1, 2, 5, 12, 30]):
    M = np.array([[rng.uniform(-1, 1) for _ in range(n)] for _ in range(n)])
    S = M.T @ M + n * np.eye(n) * rng.choice([1e-3, 1.0, 1e4])
    out.append(f"case\tinv{k}\tinvsym")
    emit("A", S)
    emit("want", np.linalg.inv(S))
    emit("bound", np.full((n, n), 1e-12))
    out.append("end")

print("\n".join(out))
