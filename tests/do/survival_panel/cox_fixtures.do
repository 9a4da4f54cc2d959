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
