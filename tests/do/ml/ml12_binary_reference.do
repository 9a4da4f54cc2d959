* _logit and _probit against R's glm (make_ml12_reference.R): coefficients, variance, ll and
* ll_0; robust and clustered variances against sandwich with the factors N/(N-1) and G/(G-1);
* frequency weights against the fit on the expanded rows
local d : env NEXUM_TESTDIR
do "`d'/ml12.golden"
insheet using "`d'/ml12_data.csv", double clear
program define chk
    args P V
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, `P'b) < 1e-8
    assert mreldif(V, `P'`V') < 1e-8
    assert reldif(e(ll), `P'll) < 1e-8
    assert reldif(e(ll_0), `P'll0) < 1e-8
end
foreach c in L P {
    local cmd = cond("`c'" == "L", "_logit", "_probit")
    `cmd' yb x1 x2, tol(1e-12) nolog
    chk `c' V
    assert e(N) == 300 & e(df_m) == 2 & "`e(chi2type)'" == "LR"
    `cmd' yb x1 x2, robust tol(1e-12) nolog
    chk `c' Vr
    assert "`e(chi2type)'" == "Wald" & "`e(vcetype)'" == "Robust"
    `cmd' yb x1 x2, cluster(g) tol(1e-12) nolog
    chk `c' Vc
    assert e(N_clust) == 30
    `cmd' yb x1 x2 [fw=w], tol(1e-12) nolog
    chk `c'W V
    quietly summarize w
    assert e(N) == r(sum)
}
