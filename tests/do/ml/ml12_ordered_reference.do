* _ologit and _oprobit against MASS's polr (make_ml12_reference.R; the variance from numDeriv's
* Hessian of the ordered likelihood at polr's estimates), ll_0 of the marginal proportions, and
* the clustered sandwich with G/(G-1)
local d : env NEXUM_TESTDIR
do "`d'/ml12.golden"
insheet using "`d'/ml12_data.csv", double clear
foreach c in OL OP {
    local cmd = cond("`c'" == "OL", "_ologit", "_oprobit")
    `cmd' yo x1 x2, tol(1e-12) nolog
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, `c'b) < 1e-8
    assert mreldif(V, `c'V) < 1e-7
    assert reldif(e(ll), `c'll) < 1e-8
    assert reldif(e(ll_0), `c'll0) < 1e-8
    assert e(k_cat) == 4 & e(df_m) == 2 & e(N) == 300
    matrix c = e(cat)
    assert c[1,1] == 2 & c[1,4] == 9
    `cmd' yo x1 x2, cluster(g) tol(1e-12) nolog
    matrix V = e(V)
    assert mreldif(V, `c'Vc) < 1e-7
    assert e(N_clust) == 30 & "`e(chi2type)'" == "Wald"
}
