* _svy: survey means, totals and ratios with their linearised variances
clear
set obs 2
gen y = cond(_n == 1, 1, 3)
gen s = 1
* one stratum of two observations: the variance of the mean is ((1 - 3)/2)^2
_svy y, strata(s) b(B) variance(W)
return list
matrix list B
matrix list W
display _result(1) " " _result(8) " " _result(9) " " _result(11)
* the checks of the options
capture noisily _svy y, jknife novariance
display _rc
capture noisily _svy y, by(s) vsrs(S) srssubpop jknife
display _rc
capture noisily _svy y, by(s) nby(2) jknife
display _rc
capture noisily _svy y, nby(2)
display _rc
capture noisily _svy y, type(x)
display _rc
capture noisily _svy (y) (s), type(m m)
display _rc
capture noisily _svy (y), type(t) jknife
display _rc
capture noisily _svy y, strata(s) nosuch
display _rc
capture noisily _svy y if y > 5
display _rc
* a singleton design
capture noisily _svy y if y > 2
display _rc
capture noisily _svy y, psu(s)
display _rc
* a larger sample: totals, ratios, groups, the SRS variance, the jackknife
clear
set obs 8
gen y = mod(_n * 5, 7)
gen x = 1 + mod(_n, 3)
gen h = 1 + (_n > 4)
gen p = 1 + int((_n - 1) / 2)
gen w = 1 + mod(_n, 2)
gen g = 1 + mod(_n, 2)
gen f = 10
_svy (y) [pw=w], strata(h) psu(p) fpc(f) type(t) vsrs(S)
display r(estimate) " " r(Var) " " r(Var_srs)
_svy (y) (y x) [pw=w], strata(h) psu(p) type(m r) b(B) variance(V)
matrix list B
matrix list V
_svy y x [pw=w], psu(p) by(g) nby(2) b(B) variance(V) obs(O) npop(P) vsrs(S)
matrix list B
matrix list V
matrix list S
matrix list O
matrix list P
return list
gen sub = g == 2
_svy y, by(sub) nby(1) vsrs(*)
return list
capture noisily _svy y, by(g) nby(1)
display _rc
_svy y, by(sub) nby(1) vsrs(S) srssubpop
display r(Var) " " r(Var_srs)
_svy y, strata(h) jknife
display r(estimate) " " r(Var)
gen jw = 0.5
_svy y [pw=jw], strata(h) psu(p) jknife
display r(Var)
replace jw = 2 in 1
capture noisily _svy y [pw=jw], jknife
display _rc
* a zero denominator and a group without weight: 1e+99 and r(errcode)
gen zero = 0
_svy (y zero), type(r)
display r(estimate) " " r(Var) " " r(errcode)
_svy y [iw=g - 1], by(g) nby(2) b(B)
matrix list B
display r(errcode)
_svy y, novariance variance(V)
matrix list V
