* drop and keep under by delete per group and leave no work variable behind.
clear
set obs 6
generate region = mod(_n, 3)
generate x = _n
sort region
by region: drop if _n == 1
assert _N == 3 & c(k) == 2
capture confirm variable _delete
assert _rc == 111
by region: keep if _n == 1
assert _N == 3 & c(k) == 2
by region: drop if x > 100
assert _N == 3 & c(k) == 2
generate y = x
describe, short
assert r(k) == 3
