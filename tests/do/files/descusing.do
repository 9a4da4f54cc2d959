* _describe ... using reports on a dataset file without loading it
set obs 3
generate a = _n
generate long abc = _n*2
generate str3 acd = "x"
generate averyveryverylongname = 1
save x, replace
_describe using x, detail nodate
_describe acd a using x
_describe a* using x, short
_describe ab~ using x
_describe a~ using x
_describe zz using x
_describe q* using x
_describe using x, bogus
_describe using nosuch
display _N
_describe using x, short nodate varlist
display r(N) " " r(k) " " r(width) " [`r(varlist)'] [`r(sortlist)']"
_describe using x, short nodate
display "[`r(varlist)']"
