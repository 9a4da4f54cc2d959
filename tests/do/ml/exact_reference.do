* _exact_msa against the enumeration of every outcome vector (make_enum_reference.py): the
* multiset of (statistics, frequency) and r(n), r(N), r(sy) for logistic and Poisson models with
* weights, condcons, group(), condvars() and exposure()
set matsize 800
local d : env NEXUM_TESTDIR
do "`d'/exact.golden"
foreach c in L1 L2 L3 P1 P2 {
    insheet using "`d'/exact_data.csv", double clear
    keep if case == "`c'"
    _exact_msa y x1 x2 [fw=w], f(freq) ${`c'opts} nolog
    assert reldif(r(n), `c'n) < 1e-12
    assert r(N) == `c'N
    assert r(sy) == `c'sy
    sort x1 x2
    assert _N == rowsof(`c')
    forvalues i = 1/`=_N' {
        assert reldif(x1[`i'], `c'[`i',1]) < 1e-12
        assert reldif(x2[`i'], `c'[`i',2]) < 1e-12
        assert reldif(freq[`i'], `c'[`i',3]) < 1e-12
    }
}
