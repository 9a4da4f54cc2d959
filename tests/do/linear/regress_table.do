* _regress on a five-observation fixture: the table, replay, the fit statistics and the
* options that change them, dropped regressors, and the errors.
set more off
clear
input x y g
1 2 1
2 1 1
3 4 2
4 3 2
5 6 3
end
_regress y x
display e(rss) " " %10.7f e(ll) " " %10.7f e(ll_0) " " e(predict) " " e(model) " " e(estat_cmd)
display e(N) " " e(df_m) " " e(df_r) " " e(F) " " e(r2) " " e(r2_a) " " e(mss) " " e(rmse)
display _result(1) " " _result(2) " " _result(3) " " _result(4) " " _result(5) " " _result(6)
* replay, with the display options
_regress, level(90) noheader
_regress, beta plus
_regress, eform(odds)
capture noisily _regress, robust
* the constant alone; mse1; no constant; dof
quietly _regress y
display e(df_m) " " e(F) " " e(mss) " " e(rss)
quietly _regress y x, mse1
display e(df_r) " " e(F) " " e(rmse)
quietly _regress y x, noconstant
display e(df_m) " " e(df_r) " " e(mss) " " e(rss) " " e(r2)
quietly _regress y x, dof(10)
display e(df_r) " " e(rmse)
quietly _regress y x, rssmat
display e(rss) " " e(mss)
quietly _regress y x, bmat
display _b[x] " " _b[_cons]
quietly _regress y x, tsscons noconstant
display e(df_m) " " e(mss) " " e(rss)
* a regressor the sweep drops, and a constant the regressors span
generate x2 = 2*x
_regress y x x2
display _b[x2] " " _b[x] " " e(df_m)
generate one = 1
_regress y x one, hascons
_regress y x, hascons
* a perfect fit
generate z = 3 + 2*x
_regress z x
* errors
capture noisily _regress y x, dof(0)
display _rc
capture noisily _regress y x, cluster(g) beta
display _rc
capture noisily _regress y x [iw=x], robust
display _rc
capture noisily _regress y, noconstant
display _rc
capture noisily _regress y x, nosuchoption
display _rc
* by: groups without observations go on
sort g
capture noisily by g: _regress
display _rc
by g: _regress y x if g < 2
* quietly: nothing shown, the old numbered results refreshed
quietly _regress y x, mse1
display _result(5) " " _result(9)
* robust variances on the fixture
_regress y x, robust
matrix V = e(V)
display el(V,1,1) " " e(F) " " e(df_r) " " e(vcetype)
quietly _regress y x, hc2
matrix V = e(V)
display el(V,1,1) " " e(vcetype) " " e(df_r)
quietly _regress y x, hc3
matrix V = e(V)
display el(V,1,1) " " e(vcetype)
_regress y x, cluster(g)
matrix V = e(V)
display el(V,1,1) " " e(N_clust) " " e(df_r) " " e(clustvar)
* a regressor seen at one observation only has leverage 1: the HC variance is zero
generate d = _n == 5
quietly _regress y x d, hc3
matrix V = e(V)
display el(V,1,1) " " el(V,2,2) " " el(V,3,3)
* scores: the residuals, kept under the name given
quietly _regress y x, score(sc)
list sc, noobs
display e(scorevars)
* time-series operators: lagged regressor, operated dependent variable
clear
input t x y
1 1 2
2 2 1
3 3 4
4 3 3
5 5 6
6 4 5
7 7 9
end
sort t
char _dta[_TStvar] t
_regress D.y L.x x if t > 1
display e(depvar) " " e(N) " " _b[L.x]
count if e(sample)
_regress y x, depname(L.z)
display e(depvar)
