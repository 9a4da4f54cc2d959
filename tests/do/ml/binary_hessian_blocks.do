* The binary models' log likelihood, coefficients and variance to the bit over 3000 observations
* (blocks of the Hessian), a missing regressor, frequency weights and an if clause: the log
* holds what the one-observation Hessian gave.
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
