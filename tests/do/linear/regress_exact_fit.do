* A perfect fit has no variance under any estimator: every standard error is 0 (shown "."), as in
* the model-based fit, not the sandwich of the residuals' rounding.
set more off
set seed 11719
set obs 400
generate x1 = runiform() * 10
generate y = 1 + 2 * x1 + rnormal() * 2
generate x2 = y
generate g = mod(_n, 20)
foreach v in "" robust "cluster(g)" hc2 hc3 {
    quietly _regress y x1 x2, `v'
    assert e(r2) == 1 & e(rss) == 0
    assert _se[x1] == 0 & _se[x2] == 0 & _se[_cons] == 0
}
