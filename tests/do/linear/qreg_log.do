* _qreg's iteration log, its trace, its r() results and its refusals.
set obs 11
generate y = _n
_qreg y
return list
ereturn list
display _result(1) " " _result(2) " " _result(3) " " _result(7) " " _result(9) " " _result(10) " " _result(11) " " _result(12) " " _result(13) " " _result(14) " " _result(15) " " _result(16)
* the raw quantile at its position, and no iteration at all
foreach q in .9 .05 {
    quietly _qreg y, quantile(`q')
    display "q = `q': q_v " r(q_v)
}
_qreg y, iterate(0) nolog
display r(convcode) " " r(ic)
* coefficients five to a line; a full line of five is followed by an empty one
generate x1 = mod(_n * 3, 7)
generate x2 = mod(_n * 5, 11)
generate x3 = _n * _n / 10
generate x4 = sqrt(_n)
_qreg y x1, trace
_qreg y x1 x2 x3 x4, trace iterate(2)
* an even count: the median is not unique
generate y10 = _n if _n <= 10
_qreg y10
* refusals
_qreg y, noconstant
generate g = _n > 5
bysort g: _qreg y x1
_qreg y, quantile(1)
_qreg y, quantile(0)
_qreg y, bogus
generate str1 s = "a"
_qreg y s
* a weight without a type is an aweight, normalised as one
generate w = 1 + mod(_n, 3)
quietly _qreg y x1 [aw=w]
scalar aw = r(sum_adev)
quietly _qreg y x1 [w=w]
assert r(sum_adev) == aw & r(sum_w) == 11
_qreg, quantile(.3)
display "rc " _rc
_qreg if y > 20
set obs 12
replace y = 3 in 12
_qreg y in 12
* a step that ends where the objective turns flat: other solutions fit as well
clear
input y x w
1 0 1
2 0 2
3 2 1
3 2 3
0 2 2
2 2 1
3 0 2
0 1 3
0 1 3
end
_qreg y x [fw=w], quantile(.3)
display r(sum_adev) " " r(N) " " r(sum_w) " " r(q_v)
