* cox on the small fixtures: the objective, gradient and Hessian at the starting values,
* baseline functions at b = 0, and the refused option combinations
clear
input t x w s id
1 0 1 1 1
1 1 2 1 2
2 0 1 2 3
end
* A: t = 1 1 2, x = 0 1 0
cox t x, breslow lnf(L)
assert reldif(L, 2 * ln(3)) < 1e-12
assert "`e(cmd)'" == ""
cox t x, efron lnf(L) gradient(G) hessian(H)
assert reldif(L, ln(6)) < 1e-12
assert rowsof(G) == 1 & colsof(G) == 1 & rowsof(H) == 1 & colsof(H) == 1
assert "`e(cmd)'" == ""
* B: t = 1 2 3, x = 0 1 0
replace t = _n
cox t x, iterate(0) norefine basesurv(S) basehc(h) basechazard(H)
assert reldif(S, cond(_n == 1, 2/3, cond(_n == 2, 1/3, 0))) < 1e-12
assert reldif(h, cond(_n == 1, 1/3, cond(_n == 2, 1/2, 1))) < 1e-12
assert reldif(H, cond(_n == 1, 1/3, cond(_n == 2, 5/6, 11/6))) < 1e-12
* lnf() leaves its scalar even when the fit fails
capture cox t x in 1, lnf(L2)
assert _rc == 2000 & L2 == .
* starting values: a matfrom() of the wrong width is ignored
matrix m = (.3, 1)
quietly cox t x, matfrom(m) iterate(0) norefine
assert _b[x] == 0
matrix m = (.3)
quietly cox t x, matfrom(m) iterate(0) norefine
assert _b[x] == .3
* fweights: N is the sum of the weights
quietly cox t x [fw=w]
assert e(N) == 4
* exact methods: single failures go through the Breslow contribution; tied groups go to the
* exact routines (coxexact.do)
quietly cox t x, exactp
assert "`e(method)'" == "partial" & "`e(ties)'" == "none"
quietly cox t x, breslow
matrix b1 = e(b)
quietly cox t x, exactm
matrix b2 = e(b)
assert mreldif(b1, b2) < 1e-12 & "`e(method)'" == "marginal"
replace t = 1 in 2
quietly cox t x, exactp iterate(0) norefine
assert "`e(method)'" == "partial" & "`e(ties)'" == "partial"
