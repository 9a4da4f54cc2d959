#!/usr/bin/python3
# Makes patterns.txt, the golden commutation, elimination and duplication matrices of
# patterns_test.cpp, from their defining identities (numpy): K vec(A) = vec(A'),
# L vec(S) = vech(S), D vech(S) = vec(S). Run: /usr/bin/python3 patterns.py > patterns.txt
import numpy as np

rng = np.random.default_rng(20261217)


def vec(a):
    return a.reshape(-1, order="F")


def vech(s):
    n = s.shape[0]
    return np.concatenate([s[j:, j] for j in range(n)])


def kmatrix(m, n):
    # column c of K is the place of element c of vec(A) in vec(A')
    k = np.zeros((m * n, m * n))
    idx = np.arange(m * n).reshape((m, n), order="F")
    k[np.arange(m * n), vec(idx.T)] = 1
    return k


def lmatrix(n):
    idx = np.arange(n * n).reshape((n, n), order="F")
    l = np.zeros((n * (n + 1) // 2, n * n))
    l[np.arange(n * (n + 1) // 2), vech(idx)] = 1
    return l


def dmatrix(n):
    pos = np.zeros((n, n), dtype=int)
    h = 0
    for j in range(n):
        for r in range(j, n):
            pos[r, j] = pos[j, r] = h
            h += 1
    d = np.zeros((n * n, n * (n + 1) // 2))
    d[np.arange(n * n), vec(pos)] = 1
    return d


def emit(tag, a, b, mat):
    print(tag, a, b, mat.shape[0], mat.shape[1])
    for row in mat:
        print(" ".join("%d" % v for v in row))


for m, n in [(1, 1), (2, 3), (3, 2), (1, 4), (3, 3), (4, 2)]:
    k = kmatrix(m, n)
    a = rng.standard_normal((m, n))
    assert np.array_equal(k @ vec(a), vec(a.T))
    emit("K", m, n, k)
for n in [1, 2, 3, 4]:
    s = rng.standard_normal((n, n))
    s = s + s.T
    l, d = lmatrix(n), dmatrix(n)
    assert np.array_equal(l @ vec(s), vech(s))
    assert np.array_equal(d @ vech(s), vec(s))
    emit("L", n, 0, l)
    emit("D", n, 0, d)
