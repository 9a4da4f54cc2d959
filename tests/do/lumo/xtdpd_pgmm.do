* one-step difference GMM on a 200 x 8 AR(1) panel (xt_oracles.R), built from the layout records,
* the instrument matrix, the band-weighted cross products and the block product, equals plm's
local d : env NEXUM_TESTDIR
insheet using "`d'/xtdpd_pgmm.csv", comma clear double
generate double rt = .
lumo: id = nx_data(., "id"); t = nx_data(., "t"); y = nx_data(., "y"); N = 200
* the panel record: observations 3 to 8 of each panel are usable
lumo: P = J(N, 13, 0); P[., 1] = (1::N) :* 8 :- 7; P[., 2] = (1::N) :* 8; L = J(N, 6, 0)
lumo: _xtdpd_getpinfoi(P, (id, t, t :>= 3, t), L, nx_varindex("rt")); for (k = 1; k <= 6; k++) P[., 7 + k] = L[., k]
lumo: n = P[N, 7]; T = J(7, 4, 0); T[., 1] = (3::9); _xtdpd_update_tinfoi(P, 2, 99, 1, 6, "t", T); q = T[7, 2]
lumo: Z = J(n, q, 0); _xtdpd_mkzi(0, q, (id, t, t, y), P, T, 1, Z)
* differences: the response from period 3 on, the regressor its first lag
lumo: Y = rowshape(y, N); dy = Y[., 2..8] - Y[., 1..7]; yd = rowshape(dy[., 2..7], n); xd = rowshape(dy[., 1..6], n)
lumo: ZX = J(q, 1, 0); Zy = J(q, 1, 0); _xtdpd_inmult3i(Z, 1, 1, n, q, xd, 1, 1, n, 1, ZX, 1, 1, q, 1, 0, 1, 0); _xtdpd_inmult3i(Z, 1, 1, n, q, yd, 1, 1, n, 1, Zy, 1, 1, q, 1, 0, 1, 0)
* A = sum of Z_i' H Z_i, H the 2, -1 band over each panel's six periods
lumo: Om = 2 * I(6); for (k = 1; k < 6; k++) { Om[k, k + 1] = -1; Om[k + 1, k] = -1; }
lumo: R = (J(N, 1, 6), (0::N - 1) :* 6 :+ 1, J(N, 1, 0), J(N, 1, (1, 2, 3, 4, 5, 6))); A = V = gg = .; _xtdpd_glsaccum3i(Z, Om, R, Z, 6, V, gg, A)
* r = A^-1 (Z'X, Z'y) by Gauss-Jordan (A is positive definite), then b = X'Z r2 / X'Z r1
lumo: S = A; r = (ZX, Zy); for (k = 1; k <= q; k++) { p = S[k, k]; S[k, .] = S[k, .] / p; r[k, .] = r[k, .] / p; for (i = 1; i <= q; i++) { if (i != k) { f = S[i, k]; S[i, .] = S[i, .] - f * S[k, .]; r[i, .] = r[i, .] - f * r[k, .]; } } }
lumo: b = (ZX' * r[., 2]) / (ZX' * r[., 1]); reldif(b, nx_data(1, "b")) < 1e-8, q, n
