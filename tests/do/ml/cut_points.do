* The cut points of the ordered models by the names the fit posts: in the equations of _test
* as through _b[], beside the regressors, and a name that is no coefficient still refused
local d : env NEXUM_TESTDIR
insheet using "`d'/house_cluster.csv", double clear
foreach cmd in _ologit _oprobit {
    quietly `cmd' sat infl2 infl3 cont
    foreach h in "_cut1 = 0" "_cut2 - _cut1 = 1" "2*_cut1 + infl2 = 0.5" {
        local hb = subinstr(subinstr("`h'", "_cut1", "_b[_cut1]", .), "_cut2", "_b[_cut2]", .)
        quietly _test `hb'
        scalar chi2 = r(chi2)
        assert chi2 > 0 & chi2 < .
        quietly _test `h'
        assert r(chi2) == chi2 & r(df) == 1
    }
    quietly _test _cut1
    assert reldif(r(chi2), (_b[_cut1] / _se[_cut1])^2) < 1e-13
    capture _test _cut3 = 0
    assert _rc == 111
}
