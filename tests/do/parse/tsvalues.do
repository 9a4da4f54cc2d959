* time-series values: gaps, panels, period length, differences, tsrevar
set obs 8
generate id = 1 in 1/4
replace id = 2 in 5/8
generate t = _n
replace t = 4 in 3
replace t = 5 in 4
replace t = _n - 4 in 5/8
generate x = _n * _n
generate lx = L.x
char _dta[_TStvar] t
generate lx = L.x
sort t
char _dta[_TSpanel] id
generate lx = L.x
sort id t
generate lx = L.x
generate fx = F.x
generate dx = D.x
generate d2x = D2.x
generate l2x = L2.x
generate s2x = S2.x
display lx[1] " " lx[2] " " lx[3] " " lx[4] " " lx[5] " " lx[6]
display fx[1] " " fx[2] " " fx[4] " " fx[8]
display dx[2] " " dx[4] " " d2x[4] " " d2x[7] " " d2x[8]
display l2x[4] " " s2x[4] " " s2x[8]
char _dta[_TSdelta] 2
generate lxd = L.x
display lxd[4] " " lxd[7]
char _dta[_TSdelta] -1
generate bad = L.x
char _dta[_TSdelta]
tsrevar L.x x D.x
display "`r(varlist)'"
tsrevar L.x
display "`r(varlist)'"
display `r(varlist)'[2]
tsrevar L.x D.x, list
display "`r(varlist)'"
tsrevar L.x, list sub
