* _GetQuad against numpy's hermgauss (make_xtrenorm_reference.py), and for every n from 1 to 195:
* nodes strictly decreasing and symmetric, weights summing to sqrt(pi)
local d : env NEXUM_TESTDIR
do "`d'/hermgauss.golden"
set obs 195
generate double a = .
generate double w = .
foreach n in 1 2 3 12 50 100 195 {
    quietly replace a = .
    quietly replace w = .
    _GetQuad, quad(`n') avar(a) wvar(w)
    forvalues m = 1/`n' {
        assert abs(a[`m'] - HA`n'[1,`m']) < 1e-12
        assert reldif(w[`m'], HW`n'[1,`m']) < 1e-9
    }
}
forvalues n = 1/195 {
    quietly {
        replace a = .
        replace w = .
        _GetQuad, quad(`n') avar(a) wvar(w)
        count if a < a[_n + 1] & _n < `n'
        assert r(N) == 0
        count if abs(a + a[`n' + 1 - _n]) > 1e-15 & _n <= `n'
        assert r(N) == 0
        summarize w in 1/`n'
        assert abs(r(sum) - sqrt(_pi)) < 1e-11
        assert r(N) == `n'
    }
}
