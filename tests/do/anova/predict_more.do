* _predict with time-series operators, offsets, posted results with equations, and
* failures that leave no variable behind.
set more off
clear
set obs 12
generate t = _n
generate x = mod(_n * 7, 5) + _n / 3
generate y = 1 + .5 * x + mod(_n, 3)
generate o = _n / 10
sort t
char _dta[_TStvar] t
_regress y L.x
_predict double p
assert missing(p) in 1
assert reldif(p, _b[L.x] * L.x + _b[_cons]) < 1e-12 in 2/12
_regress D.y x
_predict double r, residuals
assert reldif(r, D.y - _b[x] * x - _b[_cons]) < 1e-12 in 2/12
assert missing(r) in 1
generate yb = mod(_n, 2) == 0 | _n == 3
replace yb = 0 in 4
_logit yb x, offset(o)
display "`e(offset)'"
_predict double xo, xb
assert reldif(xo, _b[x] * x + _b[_cons] + o) < 1e-12
_predict double xn, xb nooffset
assert reldif(xn, _b[x] * x + _b[_cons]) < 1e-12
version 5: predict double x5, xb
assert reldif(x5, xn) < 1e-12
version 5: predict double x6, xb offset
assert reldif(x6, xo) < 1e-12
matrix b = (1, 2, 3, 4)
matrix colnames b = e1:x e1:_cons e2:x e2:_cons
matrix V = I(4)
matrix rownames V = e1:x e1:_cons e2:x e2:_cons
matrix colnames V = e1:x e1:_cons e2:x e2:_cons
ereturn post b V
_predict double q1, xb equation(e2)
assert q1 == 3 * x + 4
_predict double q2, stdp equation(#1)
assert reldif(q2, sqrt(x^2 + 1)) < 1e-12
_predict double q3, stddp equation(e1, e2)
assert reldif(q3, sqrt(2 * (x^2 + 1))) < 1e-12
_predict double q4, stddp equation(e2, e2)
assert q4 == 0
* out of time order after a fit with operators: r(5), and the new variable goes
quietly _regress y L.x
sort x
capture noisily _predict double p5
assert _rc == 5
confirm new variable p5
* an offset variable missing leaves the observation missing
sort t
quietly _logit yb x, offset(o)
replace o = . in 5
_predict double xm, xb
assert missing(xm) == (_n == 5)
* after Cox regression the default is the relative hazard
clear
input t x
1 1
2 0
3 1
4 0
5 1
6 0
end
quietly cox t x
_predict double rh
local lab : variable label rh
display "`lab'"
assert reldif(rh, exp(_b[x] * x)) < 1e-12
