* the by prefix: groups, headers, sorting, rc0, errors
* outside by, _by() is 0 and the group functions 1
display _by(), _byindex(), _bylastcall(), _byn1(), _byn2()
set obs 7
generate g = 1
replace g = 2 in 3/5
replace g = 3 in 6/7
generate x = 8 - _n
generate str3 s = "b"
replace s = "a" in 1/3
* by needs the recorded sort order; bysort records it
capture by g: generate n = _n
display _rc
bysort g: generate n = _n
by g: generate N = _N
by g: replace x = sum(x)
list g x n N, noobs
* not sorted, then bysort sorts and runs; the sort keys are recorded
capture by s: generate y = 1
display _rc
bysort s: generate y = _n
local k : sortedby
display "`k'"
list s y, noobs
* headers name each group's values; strings as stored
bysort s g: list x, noobs
* a parenthesised tail extends the required order without grouping
bysort s (x): generate first = x[1]
local k : sortedby
display "`k'"
list s x first, noobs
capture by s (g): generate z = 1
display _rc
* rc0 goes past failing groups and notes each code
by s, rc0: list nosuch
capture by s: list nosuch
display _rc
* errors: no colon, nested, not by-able, bad lists, options
capture by s generate z = 1
display _rc
capture by s: by s: generate z = 1
display _rc
capture by s: display 1
display _rc
capture by (s): generate z = 1
display _rc
capture by s (x) (g): generate z = 1
display _rc
capture by s if x > 1: generate z = 1
display _rc
capture by s, bogus: generate z = 1
display _rc
by s: display 1
* drop under by works group by group
by s: drop if _n == 1
list s x, noobs
