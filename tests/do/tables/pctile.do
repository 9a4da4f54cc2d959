* _pctile: the default, alternative and weighted definitions; quantiles; errors
set obs 4
generate x = _n
_pctile x, p(25 50)
return list
_pctile x, p(25 50) altdef
display r(r1) " " r(r2)
capture noisily _pctile x, p(50 25)
capture noisily _pctile x, p(0 50)
capture noisily _pctile x, p(50 100)
capture noisily _pctile x, nq(1)
capture noisily _pctile x, nq(1002)
_pctile x, nq(4)
return list
_pctile x, p(50 50)
display r(r1) " " r(r2)
generate w = 2
_pctile x [fw=w] in 1/2, p(50)
display r(r1)
capture noisily _pctile x [fw=w], p(50) altdef
generate y = x
capture noisily _pctile x y
_pctile x if x > 9, p(50)
return list
_pctile x in 1, p(10 90) altdef
display r(r1) " " r(r2)
quietly _pctile x, nq(1001)
display r(r1000) " " _result(20)
