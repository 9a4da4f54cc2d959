* The centred accumulation over many blocks of observations, on data whose mean is far from
* their spread and drifts from the first block on: exact fits stay exact, and the
* slopes and their variances match those of the same fit on data shifted near their mean (the
* variances to 1e-7 only: mse carries the rounding of residuals of y near 2e8; relative
* differences by hand, as reldif adds 1 to the scale).
set more off
clear
set obs 1000
generate double x = 1e8 + _n
generate double z = mod(_n * 7, 13)
generate double w = 1 + mod(_n, 3)
generate double y = 3 + 2 * x - z
foreach wt in "" "[aw=w]" "[fw=w]" "[iw=w]" {
    quietly _regress y x z `wt'
    assert reldif(_b[x], 2) < 1e-12 & reldif(_b[z], -1) < 1e-12 & reldif(_b[_cons], 3) < 1e-4
    assert e(rss) < 1e-6 * e(mss)
}
generate double y2 = y + mod(_n * 0.6180339887498949, 1)
generate double xs = x - 100000500
foreach wt in "" "[aw=w]" {
    quietly _regress y2 x z `wt'
    matrix b1 = e(b)
    matrix V1 = e(V)
    quietly _regress y2 xs z `wt'
    matrix b2 = e(b)
    matrix V2 = e(V)
    forvalues i = 1/2 {
        assert abs(el(b1, 1, `i') - el(b2, 1, `i')) <= 1e-10 * abs(el(b2, 1, `i'))
        forvalues j = 1/2 {
            assert abs(el(V1, `i', `j') - el(V2, `i', `j')) <= 1e-7 * abs(el(V2, `i', `j'))
        }
    }
}
