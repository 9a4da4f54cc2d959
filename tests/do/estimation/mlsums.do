* mlsum, mlvecsum and mlmatsum against numpy (mlsums_reference.py) with weights and a sample
clear
set obs 60
gen j = _n
gen double x1 = mod(j*7, 11)/3
gen double x2 = mod(j*j, 13) - 6
gen w = 1 + mod(j, 4)
gen y = mod(j, 3) == 0
gen byte samp = j != 5
global ML_n 2
global ML_samp samp
global ML_w w
global ML_wtyp aweight
global ML_x1 x1 x2
global ML_x2 x2

mlvecsum ll g = y - 0.3*x1
mlmatsum ll H = 0.25*x1 + 1
mlmatsum ll K = 0.25*x1 + 1, eq(1,2)
* the weight is applied by mlsum itself
mlsum ll = (y*x1 - ln(1 + x2^2))
* expected values from numpy
assert reldif(scalar(ll), -307.08007392201108) < 1e-13
assert reldif(el(g,1,1), -87.86666666666666) < 1e-13
assert reldif(el(g,1,2), -28.600000000000005) < 1e-13
assert reldif(el(g,1,3), -26.399999999999995) < 1e-13
assert reldif(el(H,1,1), 1007.0185185185185) < 1e-13
assert reldif(el(H,1,2), 153) < 1e-13
assert reldif(el(H,1,3), 405.9444444444444) < 1e-13
assert reldif(el(H,2,1), 152.99999999999994) < 1e-13
assert reldif(el(H,2,2), 3795.333333333333) < 1e-13
assert reldif(el(H,2,3), 48.333333333333314) < 1e-13
assert reldif(el(H,3,1), 405.9444444444444) < 1e-13
assert reldif(el(H,3,2), 48.333333333333314) < 1e-13
assert reldif(el(H,3,3), 211.66666666666666) < 1e-13
assert reldif(el(K,1,1), 153) < 1e-13
assert reldif(el(K,1,2), 405.9444444444444) < 1e-13
assert reldif(el(K,2,1), 3795.333333333333) < 1e-13
assert reldif(el(K,2,2), 48.333333333333314) < 1e-13
assert reldif(el(K,3,1), 48.333333333333314) < 1e-13
assert reldif(el(K,3,2), 211.66666666666666) < 1e-13
* mlmatbysum within groups of four, and both forms agree
gen grp = ceil(j/4)
gen double a = 0.5 + mod(j, 3)
gen double b = x1 - 1
sort grp
mlmatbysum ll B a b, by(grp)
assert reldif(el(B,1,1), 20151.012345679017) < 1e-13
assert reldif(el(B,1,2), -2571.2592592592591) < 1e-13
assert reldif(el(B,1,3), 6362.666666666667) < 1e-13
assert reldif(el(B,2,1), -2571.2592592592591) < 1e-13
assert reldif(el(B,2,2), 31045.333333333336) < 1e-13
assert reldif(el(B,2,3), -877.11111111110995) < 1e-13
assert reldif(el(B,3,1), 6362.666666666667) < 1e-13
assert reldif(el(B,3,2), -877.11111111110995) < 1e-13
assert reldif(el(B,3,3), 2060.7777777777783) < 1e-13
_mlmatbysum ll B2 , by(grp) a(a) b(b)
assert mreldif(B, B2) == 0
* groups of one observation each are mlmatsum with a*b*b
sort j
mlmatbysum ll B1 a b, by(j)
mlmatsum ll M = a*b*b
assert mreldif(B1, M) < 1e-14
capture mlmatbysum ll B a b, by(j) eq(1,2)
assert _rc == 102
capture mlmatbysum ll B a b y
assert _rc == 198
capture mlmatbysum ll B a b, by(x1)
assert _rc == 5
capture mlmatbysum ll B a, by(j)
assert _rc == 102
capture mlmatbysum ll B a b y, by(j)
assert _rc == 103
capture _mlmatbysum ll B, by(j) a(a) b(b) c(y)
assert _rc == 198
* an evaluation that overflows, even in the if clause, raises the floating-point error flag
mlsum ll2 = 1 if 8e307 * (8e307 + x1), noweight
assert missing(scalar(ll2))
mlsum ll2 = 1 if x1 * 1e300, noweight
assert scalar(ll2) == 54
