* _mlogit when the regressors predict an outcome perfectly: no finite estimates exist, and the
* table is followed by a note (also on replay); fits with finite estimates have none, also when
* one observation is far out on its own outcome's side
local d : env NEXUM_TESTDIR
insheet using "`d'/iris.csv", clear
encode species, generate(s)
* setosa is linearly separable in (sl, sw): the estimates run away (their variance drops
* parameters or grows without bound, by where the steps stop)
_mlogit s sl sw, baseoutcome(1) nolog
_mlogit
* sl alone separates nothing
_mlogit s sl, nolog
clear
set obs 90
generate u = mod(_n * 7, 11)
generate y = 1 + mod(_n, 3)
* d is 1 only in outcome 3: its coefficients run away with huge standard errors
generate d = y == 3 & _n > 60
_mlogit y d u, baseoutcome(1) nolog
* the same under a constraint that keeps d's coefficient in equation 2 at 0
constraint define 1 [2]d = 0
_mlogit y d u, baseoutcome(1) constraints(1) nolog
* finite estimates, one observation decided by its index alone
replace u = mod(_n * 37, 90) / 10
replace y = 1 + (u + sin(_n) > 3) + (u + cos(_n * 3) > 6)
replace u = 25 in 90
replace y = 3 in 90
_mlogit y u, nolog
