* _describe: the summary, the variable lines in three modes and the r() results
set obs 3
generate x = _n
generate str5 s = "ab"
generate averyveryverylongvariablename = 2
format averyveryverylongvariablename %20.10gc
_describe, short
_describe x s
* a varlist with short shows only the empty line, and still leaves r()
describe x s, short varlist
display "`r(varlist)'|" r(k)
_describe, numbers
_describe, fullnames varlist
display "`r(varlist)'|`r(sortlist)'"
display r(N) " " r(k) " " r(width) " " r(changed)
capture noisily _describe, numbers fullnames
display _rc
capture noisily _describe if x > 1
display _rc
