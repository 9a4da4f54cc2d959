* fvdescribe: terms, levels and means over the sample, left in r()
set obs 6
generate x = _n
generate y = mod(_n, 2)
generate a = 1 + mod(_n, 3)
generate w = _n
fvdescribe x y
return list
fvdescribe i(a)
display r(term1_nlevels)
display r(term1_mean1) + r(term1_mean2) + r(term1_mean3)
capture noisily fvdescribe i(a), implicit
display _rc
fvdescribe x, implicit
* weights: aweights weigh the means; a weight without a type is a frequency weight
fvdescribe x [aw=w]
fvdescribe x [w=w] if x > 2
display r(sum_w)
capture noisily fvdescribe x [fw=y+0.5]
capture noisily fvdescribe x if x > 10
capture noisily fvdescribe x in 1
capture noisily fvdescribe x, frob
sort y
capture noisily by y: fvdescribe x
* operators: the mean of the lagged values over the sample
clear
set obs 5
generate t = _n
generate y = _n*_n
sort t
char _dta[_TStvar] t
fvdescribe L.y
display "`r(term1_varname)'" " " r(term1_mean)
