* The binary, multinomial, ordered and censored models' log likelihood, coefficients and
* variance to the bit over 3000 observations (the Hessian's regressor terms summed a block of
* observations at a time), a missing regressor, frequency and analytic weights and if clauses:
* the log holds what the one-observation sums gave.
set obs 3000
generate double x1 = mod(_n * sqrt(5), 1) - .5
generate double x2 = mod(_n * sqrt(7), 1) - .5
generate float x3 = mod(_n * sqrt(11), 1)
generate double w = 1 + mod(_n, 4)
generate y = mod(_n * sqrt(53), 1) < invlogit(.3 + .4*x1 - .3*x2 + 2*x3)
replace x2 = . in 700
_logit y x1 x2 x3
matrix b = e(b)
matrix V = e(V)
matrix list b, format(%21x)
matrix list V, format(%21x)
display %21x e(ll)
_probit y x1 x2 x3 [fweight=w]
matrix b = e(b)
matrix V = e(V)
matrix list b, format(%21x)
matrix list V, format(%21x)
display %21x e(ll)
_logit y x1 x2 x3 if x1 > 0, robust
matrix V = e(V)
matrix list V, format(%21x)
generate yo = 1 + floor(4 * mod(_n * sqrt(59) + .3*x1 - .2*x2, 1))
generate double yt = max(0, x1 + x2 + x3 - .5 + mod(_n * sqrt(61), 1) - .5)
foreach cmd in "_mlogit yo x1 x2 x3" "_mlogit yo x1 x2 [fweight=w] if x3 > .2, base(2)" "_ologit yo x1 x2 x3" "_oprobit yo x1 x2 x3 [fweight=w]" "_tobit yt x1 x2 x3, ll" "_tobit yt x1 x2 x3 [aweight=w], ll ul(1.2)" {
  `cmd'
  matrix b = e(b)
  matrix V = e(V)
  matrix list b, format(%21x)
  matrix list V, format(%21x)
  display %21x e(ll)
}
