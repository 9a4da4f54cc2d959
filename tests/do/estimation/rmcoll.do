* _rmcoll: collinear variables leave the list with a note; r(varlist) and $S_1 hold the rest
clear
input x1
1
2
3
5
end
gen x2 = x1
gen x3 = x1^2
gen c = 1
_rmcoll x1 x2
display "[`r(varlist)'] [$S_1]"
_rmcoll x1 x3
display "[`r(varlist)'] [$S_1]"
* the first variable is a candidate like the others
_rmcoll x2 x1 x3
display "[`r(varlist)'] [$S_1]"
* collinear keeps them all; noconstant lets a constant variable stay
_rmcoll x1 x2, collinear
display "[`r(varlist)'] [$S_1]"
_rmcoll c, nocons
display "[`r(varlist)'] [$S_1]"
* every variable dropped: nothing is set, and the earlier results are gone
_rmcoll c
display "[`r(varlist)'] [$S_1]"
* an empty list
_rmcoll if x1 > 1
display "[`r(varlist)'] [$S_1]"
* operators come back with their prefixes
gen t = _n
sort t
char _dta[_TStvar] t
_rmcoll L.x1 x2 L.x1
display "[`r(varlist)'] [$S_1]"
_rmcoll D.x1 x1 [fw=t]
display "[`r(varlist)'] [$S_1]"
capture noisily _rmcoll x1, bogus
display _rc
