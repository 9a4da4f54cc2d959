* Every matrix an estimator posts is reachable by each reader of e(): a copy, el(), rowsof(),
* its names, _test; e(b) and e(V) feed functions that give a number in any expression.
set more off
clear
set obs 40
generate y = mod(_n, 3)
generate yb = y > 0
generate x = _n + mod(_n * 7, 5)
generate z = mod(_n * 5, 7)
generate t = _n
generate d = mod(_n, 2)
generate g = ceil(_n / 4)
generate p = _n <= 5
generate yp = cond(p, 1, yb)
capture display el(e(V), 1, 1)
assert _rc == 301
local cmds `" "_regress y x z" "_probit yb x z" "_probit yp x p" "_logit yb x" "_ologit y x" "_oprobit y x" "_tobit y x, ll" "_mlogit y x z" "_clogit yb x, group(g)" "cox t x, dead(d)" "anova y g" "manova y z = g" "'
foreach c of local cmds {
    quietly `c'
    local mats : e(matrices)
    assert "`mats'" != ""
    foreach m of local mats {
        matrix M = e(`m')
        assert rowsof(M) == rowsof(e(`m')) & colsof(M) == colsof(e(`m'))
        assert el(e(`m'), 1, 1) == M[1, 1]
        local names : rownames e(`m')
        assert "`names'" == "`: rownames M'"
    }
    if !inlist("`e(cmd)'", "anova", "manova") {
        quietly _test x
        assert r(df) >= 1
    }
}
* A perfect predictor is a named row of e(rules).
quietly _probit yp x p
matrix R = e(rules)
assert "`: rownames R'" == "p" & R[1, 4] == 5
* e(V) read by el() is the variance the table uses (the regression's is scaled).
quietly _regress y x z
assert abs(el(e(V), 1, 1) - _se[x]^2) < 1e-12 * _se[x]^2
generate double v = el(e(V), 2, 2) + _n
assert v == el(e(V), 2, 2) + _n
scalar s = el(e(b), 1, 2)
assert s == _b[z]
foreach bad in "e(b)" "e(V) + 1" "-e(V)" {
    capture display `bad'
    assert _rc == 509
}
