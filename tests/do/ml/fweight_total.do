* Frequency weights that sum past the largest count an estimator holds are refused with
* r(1400), as regress refuses them, never fitted and shown with a wrapped-around number of
* observations; the same data with small weights still fit.
clear
set obs 20
generate y = mod(_n * 7, 11)
generate x = mod(_n * 3, 7)
generate yb = y > 5
generate g = ceil(_n / 4)
generate fw = 1
replace fw = 3000000000 if g == 2
local cmds `""_regress y x" "_qreg y x" "_logit yb x" "_probit yb x" "_tobit y x, ll" "_ologit y x" "_mlogit yb x" "_clogit yb x, group(g)""'
foreach c of local cmds {
    gettoken name rest : c, parse(" ,")
    gettoken dep rest : rest, parse(" ,")
    gettoken indep rest : rest, parse(" ,")
    capture `name' `dep' `indep' [fw=fw] `rest'
    assert _rc == 1400
}
replace fw = 2 if g == 2
foreach c of local cmds {
    gettoken name rest : c, parse(" ,")
    gettoken dep rest : rest, parse(" ,")
    gettoken indep rest : rest, parse(" ,")
    quietly `name' `dep' `indep' [fw=fw] `rest'
}
_logit yb x [fw=fw]
assert e(N) == 24
* cox counts its observations by the weights alike
generate t = _n
replace fw = 3000000000 if g == 2
capture noisily cox t x [fw=fw], dead(yb)
assert _rc == 1400
replace fw = 2 if g == 2
quietly cox t x [fw=fw], dead(yb)
assert e(N) == 24
