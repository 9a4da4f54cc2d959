* _clogit_lf against the enumeration of every subset of each group (make_enum_reference.py):
* value, gradient, Hessian and scores, unweighted and weighted, two groups with indexes near 800
local d : env NEXUM_TESTDIR
do "`d'/clogit_lf.golden"
insheet using "`d'/clogit_lf_data.csv", double clear
program define chk
    args P wt vars
    capture drop s
    matrix B = `P'beta
    _clogit_lf y `vars' `wt', group(g) beta(B) lnf(L) grad(G) h(H) score(s)
    assert reldif(L, `P'll) < 1e-12
    assert mreldif(G, `P'g) < 1e-12
    assert mreldif(H, `P'H) < 1e-12
    forvalues i = 1/`=_N' {
        assert abs(s[`i'] - `P's[`i',1]) < 1e-12
    }
end
chk A "" "x1 x2"
chk B "[fw=w]" "x1 x2"
chk C "" "x1"
