* _regress with an instrument list: the coefficient order, the table, what is posted, the
* options that change it and the errors.
set more off
clear
set obs 40
generate z1 = mod(_n * 7, 11) - 5
generate z2 = mod(_n * 5, 13) - 6
generate x1 = mod(_n * 3, 7)
generate x3 = mod(_n, 4)
generate x2 = z1 + 0.5 * x1 + mod(_n * 11, 5) / 4
generate x4 = z2 - 0.3 * z1 + mod(_n * 13, 3) / 2
generate y = 1 + x1 - 2 * x2 + 0.5 * x3 + x4 + mod(_n * 17, 19) / 3 - mod(_n * 5, 7) / 2
generate c = 1 + mod(_n, 8)
_regress y x1 x2 x3 x4 (x1 x3 z1 z2)
display e(model) " " e(predict) " " e(ll) " " e(ll_0) " [`e(estat_cmd)'] " e(N) " " e(df_m) " " e(df_r)
matrix list e(b)
* replay keeps the title
_regress, noheader
_regress y x1 x2 x3 x4 (x1 x3 z1 z2), robust
_regress y x1 x2 x3 x4 (x1 x3 z1 z2), cluster(c)
display e(N_clust) " " e(df_r) " " e(df_m)
quietly _regress y x1 x2 x3 x4 (x1 x3 z1 z2), noconstant
display e(r2) " " e(F) " " e(df_m)
* the score variable holds the weighted residuals of the actual regressors
quietly _regress y x1 x2 x3 x4 (x1 x3 z1 z2), score(sc)
generate double r = y - _b[x1]*x1 - _b[x2]*x2 - _b[x3]*x3 - _b[x4]*x4 - _b[_cons]
assert abs(sc - r) < 1e-9
* under-identified: refused, or with nocheckorder the inversion drops a coefficient
capture noisily _regress y x1 x2 (z1)
display _rc
_regress y x1 x2 (z1), nocheckorder
foreach c in "y (z1 z2)" "y x1 (z1) (z2)" "y x1 x2 (x1 z1), hc2" {
    capture noisily _regress `c'
    display _rc
}
* a least-squares fit after an instrumental one has its own title
_regress y x1
* hascons: the command's constant is swept last, so it is the one dropped
generate one = 1
quietly _regress y x1 x2 x3 x4 (x1 x3 z1 z2)
matrix b1 = e(b)
quietly _regress y x1 x2 x3 x4 one (x1 x3 z1 z2 one), hascons
matrix b2 = e(b)
matrix b3 = b2[1, 1..5]
display (mreldif(b1, b3) < 1e-12) " " el(b2, 1, 6) " " e(df_m)
