#!/usr/bin/python3
"""Writes decomp_reference.txt: the answers that decomp_test.cpp checks _svd_2, ginvr, _svd_la,
_symeigen_la and _eigen_la against, on matrices the test makes again from the same seeds.
Run from the repository root:
    /usr/bin/python3 lumo/builtins_data/testdata/make_decomp_reference.py

_svd_2 and ginvr: a plain transcription of the engine's Golub-Reinsch steps below (Householder
bidiagonalization, accumulation of the transformations, implicitly shifted QR sweeps), in
double precision with one rounding per operation, so its w, U, V and generalized inverse must
equal the engine's to the bit. The generalized inverse is formed as its algorithm is first
stated, by back-substituting one unit vector at a time, which gives the same numbers as the
engine's direct t[j] = U[i][j] / w[j]; numpy.linalg.pinv checks it loosely here.
_svd_la, _symeigen_la, _eigen_la: numpy's singular values and scipy's eigenvalues; the test
checks its own results' properties (reconstruction, orthonormality, order) and compares the
values to these at 1e-12.

Inputs: values from splitmix64, (z >> 11) / 2^53 * 2 - 1, exact doubles in [-1, 1), row-major;
a complex matrix draws its real plane, then its imaginary plane. Kind "i" draws small integers
(z % 7 - 3), rank-deficient kinds repeat a column ("d": column 1 copies column 0).
Symmetric inputs: (a + a^H) / 2 of such a matrix, formed the same way in the test.

Lines: "<case> <kind> <m> <n> <seed>" then fields "w ...", "u ...", "v ...", "x ...", "l ...",
each a list of numbers (complex values as the real plane, then the imaginary plane, row-major).
"""
import math
import os

import numpy as np
import scipy.linalg as sl

from lagen import draws

MISVAL = 2.0**1023


def matrix(kind, m, n, seed):
    """A list of rows for the real kinds; a numpy array for "c"."""
    cplx = kind == "c"
    z = draws(seed, m * n * (2 if cplx else 1))
    if kind == "i":
        v = [float(x % 7) - 3 for x in z]
    else:
        v = [(x >> 11) / 2.0**53 * 2 - 1 for x in z]
    if cplx:
        a = np.array(v[: m * n]).reshape(m, n) + 1j * np.array(v[m * n:]).reshape(m, n)
        return a
    rows = [v[i * n:(i + 1) * n] for i in range(m)]
    if kind == "d" and n > 1:
        for r in rows:
            r[1] = r[0]
    return rows


def nxsqrt(x):
    return MISVAL if (x >= MISVAL or x < 0 or x != x) else math.sqrt(x)


def sign(a, b):
    return -abs(a) if b < 0 else abs(a)


def svdutil(a):
    """The engine's decomposition of the m x n (m >= n) list of rows a, in place: a becomes U;
    returns (w, v)."""
    m, n = len(a), len(a[0]) if a else 0
    w = [0.0] * n
    v = [[0.0] * n for _ in range(n)]
    e = [0.0] * n
    g = scale = anorm = 0.0
    for i in range(n):
        l = i + 1
        e[i] = scale * g
        g = 0.0
        scale = 0.0
        for k in range(i, m):
            scale += abs(a[k][i])
        if scale != 0:
            q = 0.0
            for k in range(i, m):
                a[k][i] /= scale
                q += a[k][i] * a[k][i]
            f = a[i][i]
            g = -sign(nxsqrt(q), f)
            h = f * g - q
            a[i][i] = f - g
            for j in range(l, n):
                s = 0.0
                for k in range(i, m):
                    s += a[k][i] * a[k][j]
                f = s / h
                for k in range(i, m):
                    a[k][j] += f * a[k][i]
            for k in range(i, m):
                a[k][i] *= scale
        w[i] = scale * g
        g = 0.0
        scale = 0.0
        if i != n - 1:
            for k in range(l, n):
                scale += abs(a[i][k])
        if scale != 0:
            q = 0.0
            for k in range(l, n):
                a[i][k] /= scale
                q += a[i][k] * a[i][k]
            f = a[i][l]
            g = -sign(nxsqrt(q), f)
            h = f * g - q
            a[i][l] = f - g
            for k in range(l, n):
                e[k] = a[i][k] / h
            for j in range(l, m):
                s = 0.0
                for k in range(l, n):
                    s += a[j][k] * a[i][k]
                for k in range(l, n):
                    a[j][k] += s * e[k]
            for k in range(l, n):
                a[i][k] *= scale
        t = abs(w[i]) + abs(e[i])
        anorm = anorm if anorm > t else t
    # right-hand transformations
    l = n
    g = 0.0
    for i in range(n - 1, -1, -1):
        if i < n - 1:
            if g != 0:
                for j in range(l, n):
                    v[j][i] = (a[i][j] / a[i][l]) / g
                for j in range(l, n):
                    s = 0.0
                    for k in range(l, n):
                        s += a[i][k] * v[k][j]
                    for k in range(l, n):
                        v[k][j] += s * v[k][i]
            for j in range(l, n):
                v[i][j] = v[j][i] = 0.0
        v[i][i] = 1.0
        g = e[i]
        l = i
    # left-hand transformations
    for i in range(n - 1, -1, -1):
        l = i + 1
        g = w[i]
        for j in range(l, n):
            a[i][j] = 0.0
        if g != 0:
            g = 1 / g
            for j in range(l, n):
                s = 0.0
                for k in range(l, m):
                    s += a[k][i] * a[k][j]
                f = (s / a[i][i]) * g
                for k in range(i, m):
                    a[k][j] += f * a[k][i]
            for j in range(i, m):
                a[j][i] *= g
        else:
            for j in range(i, m):
                a[j][i] = 0.0
        a[i][i] += 1
    # diagonalization
    for k in range(n - 1, -1, -1):
        for its in range(30):
            flag = True
            l = k
            while l >= 0:
                if abs(e[l]) + anorm == anorm:
                    flag = False
                    break
                if abs(w[l - 1]) + anorm == anorm:
                    break
                l -= 1
            if flag:
                cs, sn = 0.0, 1.0
                for i in range(l, k + 1):
                    f = sn * e[i]
                    if abs(f) + anorm == anorm:
                        continue
                    g = w[i]
                    h = nxsqrt(f * f + g * g)
                    w[i] = h
                    cs = g / h
                    sn = -f / h
                    for j in range(m):
                        y = a[j][l - 1]
                        z = a[j][i]
                        a[j][l - 1] = y * cs + z * sn
                        a[j][i] = z * cs - y * sn
            z = w[k]
            if l == k:
                if z < 0:
                    w[k] = -z
                    for j in range(n):
                        v[j][k] = -v[j][k]
                break
            if its == 29:
                raise RuntimeError("no convergence")
            x = w[l]
            y = w[k - 1]
            g = e[k - 1]
            h = e[k]
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y)
            g = nxsqrt(f * f + 1)
            f = ((x - z) * (x + z) + h * (y / (f + sign(g, f)) - h)) / x
            cs = sn = 1.0
            for j in range(l, k):
                i = j + 1
                g = e[i]
                y = w[i]
                h = sn * g
                g = cs * g
                z = nxsqrt(f * f + h * h)
                e[j] = z
                cs = f / z
                sn = h / z
                f = x * cs + g * sn
                g = g * cs - x * sn
                h = y * sn
                y = y * cs
                for jj in range(n):
                    xx = v[jj][j]
                    zz = v[jj][i]
                    v[jj][j] = xx * cs + zz * sn
                    v[jj][i] = zz * cs - xx * sn
                z = nxsqrt(f * f + h * h)
                w[j] = z
                if z != 0:
                    cs = f / z
                    sn = h / z
                f = cs * g + sn * y
                x = cs * y - sn * g
                for jj in range(m):
                    yy = a[jj][j]
                    zz = a[jj][i]
                    a[jj][j] = yy * cs + zz * sn
                    a[jj][i] = zz * cs - yy * sn
            e[l] = 0.0
            e[k] = f
            w[k] = x
    return w, v


def svbksb(u, w, v, b):
    m, n = len(u), len(w)
    t = [0.0] * n
    for j in range(n):
        if w[j] != 0:
            s = 0.0
            for i in range(m):
                s += u[i][j] * b[i]
            t[j] = s / w[j]
    x = [0.0] * n
    for j in range(n):
        s = 0.0
        for jj in range(n):
            s += v[j][jj] * t[jj]
        x[j] = s
    return x


def ginvr(a, tol=1e-6):
    a = [list(r) for r in a]
    m, n = len(a), len(a[0])
    w, v = svdutil(a)
    wmax = 0.0
    for x in w:
        if x > wmax:
            wmax = x
    t = tol * wmax
    w = [0.0 if t > x else x for x in w]
    r = [[0.0] * m for _ in range(n)]
    for i in range(m):
        b = [0.0] * m
        b[i] = 1.0
        x = svbksb(a, w, v, b)
        for j in range(n):
            r[j][i] = x[j]
    return r


def nums(a):
    a = np.asarray(a)
    flat = list(np.real(a).ravel())
    if np.iscomplexobj(a):
        flat += list(np.imag(a).ravel())
    return " ".join(repr(float(v)) for v in flat)


def hermitian(kind, n, seed):
    a = np.array(matrix(kind, n, n, seed))
    return (a + a.conj().T) / 2


lines = ["# generated by lumo/builtins_data/testdata/make_decomp_reference.py; do not edit"]
seed = 2000
for kind, m, n in [("r", 1, 1), ("r", 2, 2), ("r", 3, 2), ("r", 5, 3), ("r", 6, 6), ("r", 8, 1), ("r", 12, 7),
                   ("r", 40, 25), ("r", 30, 30), ("i", 7, 5), ("i", 9, 9), ("d", 6, 4), ("d", 20, 12)]:
    seed += 1
    a = matrix(kind, m, n, seed)
    u = [list(r) for r in a]
    w, v = svdutil(u)
    check = np.array(u) @ np.diag(w) @ np.array(v).T
    assert np.max(np.abs(check - np.array(a))) < 1e-12
    lines.append("svd2 %s %d %d %d w %s u %s v %s" % (kind, m, n, seed, nums(w), nums(u), nums(v)))
    x = ginvr(a)
    assert np.max(np.abs(np.array(x) - np.linalg.pinv(np.array(a), rcond=1e-6))) < 1e-9
    lines.append("ginv %s %d %d %d x %s" % (kind, m, n, seed, nums(x)))

for kind in "rc":
    for m, n in [(1, 1), (3, 3), (6, 4), (4, 6), (25, 17), (17, 25), (70, 70)]:
        seed += 1
        a = np.array(matrix(kind, m, n, seed))
        lines.append("svd %s %d %d %d l %s" % (kind, m, n, seed, nums(np.linalg.svd(a, compute_uv=False))))
    for n in [1, 2, 5, 12, 60]:
        seed += 1
        s = hermitian(kind, n, seed)
        lines.append("sym %s %d %d %d l %s" % (kind, n, n, seed, nums(sl.eigh(s, eigvals_only=True, driver="evx"))))
    for n in [1, 2, 5, 12, 60]:
        seed += 1
        a = np.array(matrix(kind, n, n, seed))
        lines.append("eig %s %d %d %d l %s" % (kind, n, n, seed, nums(sl.eigvals(a).astype(complex))))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "decomp_reference.txt"), "w") as f:
    f.write("\n".join(line.rstrip() for line in lines) + "\n")
