* _huber on regressors far from zero (year and its square): its sandwich, formed about the
* centred regressors, is the robust variance of the regression without the small-sample factor
* (the residuals from score(), in double-double), and the cluster variance without its two.
set more off
clear
set obs 5000
generate double t = mod(_n * 7919, 31)
generate double year = 1990 + t
generate double year2 = year^2
generate double g = 1 + mod(_n * 13, 40)
generate double y = (150000 + 420 * t + 35 * t * t + 300 * (mod(g * 17, 11) - 5) + mod(mod(_n * 48271, 2147483647), 2001 + 40 * t) - (1000 + 20 * t)) / 100
generate double one = 1
sort g
quietly _regress y year year2, robust score(e)
matrix R = e(V) * (e(N) - 3) / e(N)
quietly _regress y year year2
quietly _huber e one
matrix H = e(V)
assert el(H,3,3) > 0
assert mreldif(H, R) < 1e-14
quietly _regress y year year2, cluster(g)
matrix C = e(V) * 39 / 40 * (e(N) - 3) / (e(N) - 1)
quietly _regress y year year2
quietly _huber e one, group(g)
matrix H = e(V)
assert mreldif(H, C) < 1e-14
