* _predict: statistics, labels, options and messages after each estimator class.
set more off
clear
capture noisily _predict p
display _rc
input x y
1 2
2 1
3 4
4 3
5 6
end
_regress y x
foreach s in hat cooksd rstudent stdf xb residuals stdp stdr rstandard {
    _predict double `s', `s'
    local lab : variable label `s'
    display "`s': `lab'"
}
list hat cooksd rstudent stdf, noobs
assert reldif(hat, cond(x == 1 | x == 5, .6, cond(x == 3, .2, .3))) < 1e-12
assert reldif(cooksd, cond(x == 1 | x == 5, .75, cond(x == 3, .0625, .2755102040816326))) < 1e-12
assert reldif(rstudent, cond(x == 1 | x == 5, 1, cond(x == 3, .6324555320336759, -1.224744871391589))) < 1e-12
assert reldif(stdf, cond(x == 1 | x == 5, 1.6, cond(x == 3, 1.385640646055102, 1.442220510185596))) < 1e-12
* options refused, a second statistic, two new variables, nolabel
capture noisily _predict z, xb residuals
display _rc
capture noisily _predict a b
display _rc
capture noisily _predict z, equation(#1)
display _rc
_predict double p2, nolabel
local lab : variable label p2
display "[`lab']"
confirm new variable z a b
* a coefficient's variable found again by an allowed abbreviation; the new variable itself
* is never a candidate
drop xb
rename x xvar
_predict double xb2
assert reldif(xb2, xvar + .2) < 1e-12
drop xb2
rename xvar q1
capture noisily _predict double xhat
display _rc
confirm new variable xhat
rename q1 x
* df_r of 1: rstudent is missing everywhere
_regress y x in 1/3
_predict double rs1, rstudent
assert missing(rs1)
* in range on 100 observations
clear
set obs 100
generate x = _n
generate y = mod(_n, 7) + x / 10
generate w = 1 + mod(_n, 3)
quietly _regress y x
_predict p in 10/20
assert missing(p) == (_n < 10 | _n > 20)
_predict q if x > 50
* analytic weights: stdp and hat only
quietly _regress y x [aweight=w]
capture noisily _predict r, stdr
display _rc
capture noisily _predict r, rstudent
display _rc
_predict double sp, stdp
_predict double hh, hat
assert hh < . & sp < .
quietly _regress y x [fweight=w]
_predict double sr, stdr
* a robust fit: xb, stdp and residuals
quietly _regress y x, robust
_predict double rr, residuals
capture noisily _predict double rh, hat
display _rc
* quantile regression
quietly _qreg y x
_predict double qx
_predict double qr, residuals
assert reldif(qr, y - qx) < 1e-12
capture noisily _predict double qs, stdp
display _rc
* logit on fixture L: the default probability, an index of 18 or more gives exactly 1
clear
input x y d
1 0 1
2 0 1
3 1 1
4 0 1
5 1 1
6 0 1
7 1 1
8 1 1
9 0 1
10 1 1
end
quietly _logit y x
_predict p
local lab : variable label p
display "`lab'"
_predict double ix, xb
replace x = 2000 in 1
_predict double p18
assert p18 == 1 in 1
replace x = 1 in 1
* a rule of kind 1: d different from 1 predicts failure
set obs 12
replace x = _n in 11/12
replace y = 0 in 11/12
replace d = 0 in 11/12
quietly _logit y x d
_predict double pm
_predict double pr, rules
_predict double pa, asif
capture noisily _predict double pb, asif rules
display _rc
list x d pm pr pa in 9/12, noobs
assert missing(pm) == (d != 1) & pr == cond(d == 1, pm, 0)
assert reldif(pa, invlogit(_b[x] * x + _b[_cons])) < 1e-12
capture noisily _predict double pz, residuals
display _rc
* a rule whose variable is gone is assumed to hold
rename d dd
_predict double pn
assert pn < .
rename dd d
* ordered logit: the index leaves the cut points out
replace y = cond(x < 4, 1, cond(x < 8, 2, 3))
replace y = 3 in 2
replace y = 1 in 9
quietly _ologit y x
_predict double ox, xb
assert reldif(ox, _b[x] * x) < 1e-12
_predict double op
assert op == ox
* multinomial logit with three outcomes
clear
input y x
1 1
2 2
3 3
1 4
2 5
3 6
3 7
1 8
2 9
3 10
1 11
2 12
end
quietly _mlogit y x, baseoutcome(3)
_predict double p1, outcome(#1)
_predict double p2, outcome(#2)
_predict double p3, outcome(#3)
local lab : variable label p1
display "`lab'"
assert reldif(p1 + p2 + p3, 1) < 1e-12
_predict double d11, stddp outcome(1,1)
assert d11 == 0
_predict double s1, stdp outcome(1)
_predict double d13, stddp outcome(1,3)
assert reldif(d13, s1) < 1e-12
local lab : variable label d13
display "`lab'"
capture noisily _predict double p4, outcome(#4)
display _rc
capture noisily _predict double p4, outcome(1,2)
display _rc
capture noisily _predict double p4, stddp outcome(1)
display _rc
* anova on fixture C: cells by level; a level not in the fit; the model variable dropped
clear
input a y
1 2
1 4
1 3
2 7
2 5
3 9
3 8
3 10
end
quietly anova y a
set obs 9
replace a = 4 in 9
_predict p
list a p, noobs
assert p == 3 * a in 1/8
_predict double r, residuals
assert reldif(r, y - p) < 1e-6 in 1/8
* unrelated variables added or dropped change nothing
generate z = 1
_predict p3
drop z
assert p3 == p
rename a b1
capture noisily _predict p4
display _rc
rename b1 a
* levels are matched in single precision, as the design stores them
generate double a10 = a / 10
quietly anova y a10
_predict double p10
assert reldif(p10, 3 * a) < 1e-12 in 1/8
quietly anova y a
* manova: equations by name and number
generate y2 = 2 * y + a * a
replace y2 = y2 + 1 in 2
replace y2 = y2 - 1 in 3
drop in 9
quietly manova y y2 = a
_predict double e2, equation(y2)
_predict double n2, equation(#2)
_predict double n1
assert e2 == n2 & reldif(n1, 3 * a) < 1e-12
capture noisily _predict double n3, equation(#3)
display _rc
_predict double d11, stddp equation(y, y)
assert d11 == 0
capture noisily _predict double d12, equation(y,y2)
display _rc
_predict double res2, residuals equation(y2)
assert reldif(res2, y2 - e2) < 1e-12
capture noisily _predict double rs, rstudent
display _rc
* no results
ereturn clear
capture noisily _predict q
display _rc
* under version 5 the command word predict runs it
quietly _regress y a
version 5: predict v5
capture noisily predict v6
display _rc
