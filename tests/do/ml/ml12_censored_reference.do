* _tobit against AER's tobit (left-censored, and censored on both sides) and _cnreg against
* survival's survreg with per-observation censoring (make_ml12_reference.R); sigma's variance
* is the reference's log-scale variance through the delta method
local d : env NEXUM_TESTDIR
do "`d'/ml12.golden"
insheet using "`d'/ml12_data.csv", double clear
program define chk
    args P
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, `P'b) < 1e-8
    assert mreldif(V, `P'V) < 1e-7
    assert reldif(e(ll), `P'll) < 1e-8
    assert reldif(e(ll_0), `P'll0) < 1e-8
    assert e(N) == 300 & e(df_m) == 2 & e(df_r) == 298
end
_tobit yt x1 x2, ll tol(1e-12)
chk T
assert "`e(llopt)'" == ".5" & "`e(cmd)'" == "tobit"
_tobit yt2 x1 x2, ll(.5) ul(2.5) tol(1e-12)
chk T2
_cnreg yc x1 x2, censored(cz) tol(1e-12)
chk C
assert "`e(censored)'" == "cz" & "`e(cmd)'" == "cnreg"
