* _robust: the sandwich of a user matrix or of the posted variance by design
clear
set obs 3
gen s = cond(_n == 1, 1, cond(_n == 2, -1, 2))
gen c = cond(_n < 3, 1, 2)
program define mkv
  matrix input V = (1)
  matrix rownames V = _cons
  matrix colnames V = _cons
end
* no design: 6 * 3/2
mkv
_robust s, variance(V)
matrix list V
return list
display _result(1) " " _result(2) " " _result(3) " " _result(4)
* clusters {1, 2} and {3}: (0^2 + 2^2) * 2/1
mkv
_robust s, variance(V) cluster(c)
matrix list V
display r(N) " " r(N_clust)
* minus(0) drops the small-sample factor
mkv
_robust s, v(V) minus(0)
display el(V, 1, 1)
mkv
_robust s, v(V) cl(c) minus(0)
display el(V, 1, 1)
* an fpc rate, a subpopulation, the SRS variance
gen f = 0.5
mkv
_robust s, v(V) fpc(f)
display el(V, 1, 1)
gen sub = _n < 3
mkv
_robust s, v(V) subpop(sub) vsrs(S)
display el(V, 1, 1) " " el(S, 1, 1)
return list
mkv
_robust s, v(V) vsrs(S)
matrix list S
* strata: a singleton stratum, then without fatal a variance of zeros
gen st = cond(_n < 3, 1, 2)
mkv
capture noisily _robust s, v(V) strata(st)
display _rc
_robust s, v(V) strata(st) nofatal
display el(V, 1, 1) " " r(N_strata)
* the option checks
mkv
capture noisily _robust s, psu(c) cluster(c)
display _rc
capture noisily _robust s, v(V) minus(-1)
display _rc
capture noisily _robust s, v(V) srssubpop
display _rc
capture noisily _robust s s, v(V)
display _rc
matrix input N = (1 2 \ 3 4)
capture noisily _robust s, v(N)
display _rc
capture noisily _robust s, v(nosuch)
display _rc
ereturn clear
capture noisily _robust s
display _rc
* an empty sample leaves the matrix unchanged
mkv
_robust s if s > 5, v(V)
display el(V, 1, 1) " " r(N)
* weights: fweights of 2.5, a weight without type
capture noisily _robust s [fw=f], v(V)
display _rc
mkv
_robust s [w=c], v(V)
display el(V, 1, 1) " " r(sum_w)
* the posted variance: e(vcetype), e(clustvar), e(N_clust)
matrix input b = (0)
matrix colnames b = _cons
mkv
ereturn post b V
_robust s, cluster(c)
display e(vcetype) " " e(clustvar) " " e(N_clust)
matrix list e(V)
_robust s
display e(vcetype) " [" e(clustvar) "]"
* PSUs within strata (string PSUs): strata totals 3 and -1, M = 1 + 1
clear
set obs 8
gen s = mod(_n * 5, 7) - 3
gen h = 1 + (_n > 4)
gen str3 p = "a" + string(1 + int((_n - 1) / 2))
matrix input V0 = (1)
matrix rownames V0 = _cons
matrix colnames V0 = _cons
matrix V = V0
_robust s, v(V) strata(h) psu(p)
display el(V, 1, 1) " " r(N_clust) " " r(N_strata)
* fpc: rates with totals, a negative value, unequal values, a total below the PSUs
gen f = cond(h == 1, 0.1, 50)
program define tryfpc
  matrix V = V0
  capture noisily _robust s, v(V) strata(h) psu(p) fpc(f)
  display _rc " " el(V, 1, 1)
end
tryfpc
replace f = -1 in 1
tryfpc
replace f = 0.1 in 1
replace f = 0.2 in 2
tryfpc
replace f = 1.5
tryfpc
* a total equal to the PSUs of each stratum: nothing left
replace f = 2
tryfpc
* a zero fweight leaves even with zeroweight; a negative iweight stays
gen fw = _n > 1
matrix V = V0
_robust s [fw=fw], v(V) zeroweight
display r(N) " " r(sum_w)
gen iw = cond(_n == 1, -1, 1)
matrix V = V0
_robust s [iw=iw], v(V)
display r(N) " " r(sum_w)
* two equations: the score vector is (s1, s2)
gen s2 = _n - 4.5
matrix input V = (1, 0 \ 0, 1)
matrix rownames V = eq1:_cons eq2:_cons
matrix colnames V = eq1:_cons eq2:_cons
_robust s s2, v(V)
matrix accum A = s s2, noconstant
matrix A = A * (8/7)
display mreldif(V, A)
matrix list V
