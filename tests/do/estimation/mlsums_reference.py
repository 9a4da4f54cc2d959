# Writes the expected values of mlsums.do with numpy: run with /usr/bin/python3 and paste the
# printed assert lines into mlsums.do below its marker.
import numpy as np
j = np.arange(1, 61, dtype=float)
x1 = np.mod(j * 7, 11) / 3
x2 = np.mod(j * j, 13) - 6
w = 1 + np.mod(j, 4)
y = (np.mod(j, 3) == 0).astype(float)
s = j != 5
X1 = np.column_stack([x1, x2, np.ones_like(j)])[s]
X2 = np.column_stack([x2, np.ones_like(j)])[s]
W, Y, x1s = w[s], y[s], x1[s]
out = []
out.append(("scalar(ll)", np.sum(W * (Y * x1s - np.log1p(x2[s] ** 2)))))
g = np.einsum("i,ij->j", W * (Y - 0.3 * x1s), X1)
out += [("el(g,1,%d)" % (i + 1), v) for i, v in enumerate(g)]
H = np.einsum("i,ij,ik->jk", W * (0.25 * x1s + 1), X1, X1)
out += [("el(H,%d,%d)" % (a + 1, b + 1), H[a, b]) for a in range(3) for b in range(3)]
H12 = np.einsum("i,ij,ik->jk", W * (0.25 * x1s + 1), X1, X2)
out += [("el(K,%d,%d)" % (a + 1, b + 1), H12[a, b]) for a in range(3) for b in range(2)]
for name, v in out:
    print("assert reldif(%s, %.17g) < 1e-13" % (name, v))
# mlmatbysum a b, by(grp): groups of four observations in order
grp = np.ceil(j / 4)
a = 0.5 + np.mod(j, 3)
b = x1 - 1
Hb = np.zeros((3, 3))
Xf = np.column_stack([x1, x2, np.ones_like(j)])
for gv in np.unique(grp):
    m = (grp == gv) & s
    S = np.einsum("i,ij->j", b[m], Xf[m])
    Hb += np.sum(a[m] * w[m]) * np.outer(S, S)
for p in range(3):
    for q in range(3):
        print("assert reldif(el(B,%d,%d), %.17g) < 1e-13" % (p + 1, q + 1, Hb[p, q]))
