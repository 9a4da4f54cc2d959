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
