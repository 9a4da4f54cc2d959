* _XTRENORM: silent option failures, what it posts by family, ll_0(), the
* iteration limit, the in range and e(sample), the clamp of _atanrho,
* floored panels and the bound of quad()
set obs 12
generate id = ceil(_n/3)
generate one = 1
generate x = mod(_n * 7, 5) - 2
generate y = mod(_n * 5, 3) == 0
matrix b0 = (0, 0, 0)
_XTRENORM
capture noisily _XTRENORM, i(id)
display _rc
capture _XTRENORM y x, i(id) w(one) b(b0)
display _rc
capture _XTRENORM y x, i(id) w(one) b(b0) probit logit
display _rc
capture _XTRENORM y x, w(one) b(b0) probit
display _rc
capture _XTRENORM y x, i(id) b(b0) probit
display _rc
capture _XTRENORM y x, i(id) w(one) probit
display _rc
capture _XTRENORM y y x, i(id) w(one) b(b0) intreg
display _rc
capture noisily _XTRENORM y x if y, i(id) w(one) b(b0) probit
display _rc
matrix b1 = (0, 0)
capture noisily _XTRENORM y x, i(id) w(one) b(b1) probit
display _rc
capture noisily _XTRENORM y x, i(id) w(one) b(nosuch) probit
display _rc
capture noisily _XTRENORM y x, i(id) w(one) b(b0) probit quad(13)
display _rc
capture noisily _XTRENORM y x in 1/1, i(id) w(one) b(b0) probit
display _rc
* what each family posts
foreach f in probit logit cloglog poisson {
    matrix b0 = (0, 0, 0)
    quietly _XTRENORM y x, i(id) w(one) b(b0) `f' quad(4)
    display "`e(cmd)' `: colnames e(b)' `e(chi2type)' " e(df_m)
}
generate yl = x + y
generate yu = yl + 1
generate c = 1 + mod(_n, 4)
matrix b0 = (0, 0, 1, 1)
quietly _XTRENORM yl x, i(id) w(one) b(b0) regress quad(1000)
display "`e(cmd)' `: colnames e(b)' `e(chi2type)' " e(df_m)
capture _XTRENORM yl yu x, i(id) w(one) b(b0) intreg
display _rc
quietly _XTRENORM yl yu x, i(id) w(one) b(b0) intreg cvar(c) quad(4)
display "`e(cmd)' `: colnames e(b)' `e(chi2type)' " e(df_m)
* a weight clause is only posted; without a type it is an importance weight
matrix b0 = (0, 0, 0)
quietly _XTRENORM y x [w=one], i(id) w(one) b(b0) probit quad(4)
display "`e(wtype)' `e(wexp)' " %9.0g e(ll)
quietly _XTRENORM y x [fw=one], i(id) w(one) b(b0) probit quad(4)
display "`e(wtype)' `e(wexp)' " %9.0g e(ll)
* the grid search and the iterations in the log; ll_0() gives the LR test
matrix b0 = (0, 0, 0)
_XTRENORM y x, i(id) w(one) b(b0) logit quad(4) ll_0(-9) iterate(2)
display "`e(chi2type)' " %9.0g e(chi2) " " %9.0g 2 * (e(ll) + 9) " " %9.0g e(r2_p) " " e(ll_0)
_XTRENORM y x, i(id) w(one) b(b0) logit quad(4) norefine iterate(1)
display e(N) " " %9.0g e(ll)
* an in range leaves e(sample) 0 outside it
matrix b0 = (0, 0, 0)
quietly _XTRENORM y x in 4/9, i(id) w(one) b(b0) probit quad(4)
list id if e(sample), noobs clean
display e(N)
* a starting _atanrho beyond 14 is clamped; an estimate at the bound converges
matrix b0 = (40)
quietly _XTRENORM y, i(id) w(one) b(b0) probit quad(4) norefine noconstant iterate(3)
matrix bb = e(b)
display bb[1,1]
matrix b0 = (0, 0, 0)
_XTRENORM y x, i(id) w(one) b(b0) logit quad(4) norefine
matrix bb = e(b)
display bb[1,3]
* panels whose likelihood underflows are floored and counted in e(N_cd)
clear
set obs 400
generate id = ceil(_n/200)
generate one = 1
generate y = 0
matrix b0 = (40, -14)
quietly _XTRENORM y, i(id) w(one) b(b0) probit quad(2) norefine iterate(0)
display e(N_cd) " " %12.0g e(ll) " " %12.0g 2 * ln(1e-307/sqrt(_pi))
