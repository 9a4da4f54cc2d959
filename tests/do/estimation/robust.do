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
