* the Cox table: titles, header lines, hazard ratios, strata, tvid, tvc, replay, and the
* refused option combinations
clear
input t d x z s id g w t0
 2 1  .5  1 1 1 1 1 0
 3 1 -.2  0 1 1 1 2 0
 4 0  .9  1 1 2 2 1 1
 5 1  .1  0 2 2 2 1 1
 7 1 -.7  1 2 3 1 3 2
 8 0  .3  0 1 3 3 1 0
 9 1 1.2  1 2 4 3 2 0
11 1 -.4  0 2 4 1 1 3
12 1  .8  1 1 5 2 1 0
12 1 -.1  0 1 6 3 1 4
end
generate double u = t + _n / 100
cox u x, dead(d) efron
assert "`e(ties)'" == "none" & "`e(method)'" == "efron"
cox t x z, dead(d) strata(s) nolog
cox t x, dead(d) tvid(id) hr nolog
cox t x, tvc(z) texp(log(t)) dead(d) nolog
cox
cox, hr noheader
cox, nocoef
cox t x, dead(d) t0(t0) norefine
cox t x, dead(d) exactp nolog
cox t x z, dead(d) strata(s) exactm nolog
* refused combinations
capture noisily cox t x [fw=w], efron
assert _rc == 101
capture noisily cox t x [pw=w], exactm
assert _rc == 101
capture noisily cox t x, exactp robust
assert _rc == 101
capture noisily cox t x, tvc(z) exactm
assert _rc == 101
capture noisily cox t x, schoenfeld(s1) exactp
assert _rc == 101
capture noisily cox t x [iw=w], robust
assert _rc == 101
capture noisily cox t x, efron exactp
assert _rc == 198
capture noisily cox t x, texp(t)
assert _rc == 198
capture noisily cox t x, theta(0) gampen(g)
assert _rc == 198
capture noisily cox t x, theta(.5)
assert _rc == 198
replace g = 2.5 in 3
capture noisily cox t x, theta(.5) gampen(g)
assert _rc == 459
capture noisily cox t x, t0(t)
assert _rc == 498
replace id = 1 in 2
replace t = 2 in 2
capture noisily cox t x, tvid(id)
assert _rc == 498
capture noisily cox t x in 1
assert _rc == 2000
capture noisily cox t x, esr(a b)
assert _rc == 198
capture noisily cox t x, esr(a*b)
assert _rc == 198
matrix b = (1)
ereturn post b
capture noisily cox
assert _rc == 301
