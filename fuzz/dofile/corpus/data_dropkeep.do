* drop and keep: variables, observations, _all, sort order and messages
set obs 10
generate x = _n
generate y = 2*_n
generate z = 3
drop in 1/5
count
assert x == _n + 5
drop if x > 100
keep if x < 9
assert x == _n + 5
keep in 2/3
display x[1] " " x[2]
drop x if y
drop x in 1
drop
drop z, bogus
_label variable y "why"
drop y y
generate y = 1
local l : variable label y
display "[`l']"
drop y
capture assert y
display _rc
keep x
_label define yn 1 yes
drop _all
drop _all
count
_label dir
set obs 4
generate a = _n
keep in 1/4
