* _huber: the sandwich of a regression from the caller's residual and weight variables.
set more off
clear
input x y g
1 2 1
2 1 1
3 4 2
4 3 2
5 6 3
end
capture noisily _huber e one
display _rc
quietly _regress y x
generate e = y - _b[x]*x - _b[_cons]
generate one = 1
capture noisily _huber
display _rc
_huber e one
matrix V = e(V)
display el(V,1,1) " " e(cmd) " " _b[x] " " _b[_cons] " " e(depvar)
_huber
_huber e one, group(g)
matrix V = e(V)
display el(V,1,1)
foreach c in "e one x" "e" {
    capture noisily _huber `c'
    display _rc
}
* an observation with a missing regressor leaves every sum
generate x2 = x * x
quietly _regress y x x2
quietly _huber e one if _n < 5
matrix V1 = e(V)
replace x2 = . in 5
quietly _huber e one
matrix V2 = e(V)
display mreldif(V1, V2)
* only after a regression whose dependent variable has no operator
generate t = _n
sort t
char _dta[_TStvar] t
quietly _regress D.y x
capture noisily _huber e one
display _rc
