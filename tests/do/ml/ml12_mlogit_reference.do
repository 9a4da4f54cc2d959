* _mlogit against statsmodels' MNLogit (make_mlogit_reference.py): coefficients, variance, ll
* and the constants-only ll_0; robust and clustered variances as sandwiches of its Hessian and
* scores with the factors N/(N-1) and G/(G-1); a constraint fixing a coefficient
local d : env NEXUM_TESTDIR
do "`d'/mlogit.golden"
insheet using "`d'/ml12_data.csv", double clear
program define chk
    args V
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, Mb) < 1e-8
    assert mreldif(V, M`V') < 1e-8
    assert reldif(e(ll), Mll) < 1e-8
    assert reldif(e(ll_0), Mll0) < 1e-8
    assert e(N) == 300 & e(k_out) == 4 & e(baseout) == 2 & e(ibaseout) == 1
end
_mlogit yo x1 x2, baseoutcome(2) tol(1e-12) nolog
chk V
assert e(df_m) == 6 & "`e(chi2type)'" == "LR"
_mlogit yo x1 x2, baseoutcome(2) robust tol(1e-12) nolog
chk Vr
_mlogit yo x1 x2, baseoutcome(2) cluster(g) tol(1e-12) nolog
chk Vc
assert e(N_clust) == 30
* without a base the largest count (2, 112 observations) is the base all the same
_mlogit yo x1 x2, tol(1e-12) nolog
assert e(baseout) == 2
matrix o = e(out)
assert o[1,1] == 2 & o[1,2] == 5 & o[1,3] == 7 & o[1,4] == 9
* fixing one coefficient: one parameter fewer, the coefficient at its value, the rest free
constraint 1 [7]x2 = -.5
_mlogit yo x1 x2, baseoutcome(2) constraints(1) nolog
assert e(df_m) == 5
assert [7]_b[x2] == -.5
assert [7]_se[x2] == 0
constraint 2 [7]x2 + [9]_cons = 1
_mlogit yo x1 x2, baseoutcome(2) constraints(1 2) nolog
assert e(df_m) == 4
assert reldif([7]_b[x2] + [9]_b[_cons], 1) < 1e-12
