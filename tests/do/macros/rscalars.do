* r() scalars expand in macros as their "%18.0g" text, r() macros as their text
set obs 5
generate x = _n / 3
count
assert "`r(N)'" == "5"
count if x > 1
assert `r(N)' == 2
local n "`r(N)'"
assert "`n'" == "2"
save one, replace
_describe using one, varlist
assert "`r(N)' `r(k)' `r(width)'" == "5 1 4"
assert "`r(varlist)'" == "x"
assert "[`r(nosuch)']" == "[]"
count if x > 100
assert "`r(N)'" == "0"
