* tabdisp: layout of one-, two- and three-variable tables, panels, totals, errors
set linesize 80
input r c sc b v1 v2
1 1 1 1 1.5 10
1 2 1 1 2.25 20
2 1 2 1 3 .
. 2 2 2 4.5 40
2 2 1 2 . 50
1 1 1 1 99 99
end
* the first of two observations of a cell is shown
tabdisp r c, cellvar(v1)
tabdisp r c, cellvar(v1 v2) by(b)
tabdisp r c sc, cellvar(v1 v2) by(b) totals concise center format(%9.2f)
tabdisp r c sc, cellvar(v1) by(b) missing
* one variable: "." as Total after a blank stub line, as an ordinary row with dotz
tabdisp r, cellvar(v1)
tabdisp r, cellvar(v1) totals
tabdisp r, cellvar(v1 v2) totals missing concise
replace r = .z in 5
tabdisp r, cellvar(v1) totals dotz
replace r = 2 in 5
* by() combinations that never occur keep their header lines under concise
generate byx = 3 in 1
tabdisp r, cellvar(v2) by(b byx) concise
drop byx
* string rows: the empty string is the last row
generate str5 s = "b"
replace s = "a" in 2
replace s = "" in 3/4
tabdisp s c, cellvar(v1)
tabdisp s c, cellvar(v1) totals
* labels: cut at the stub width, left-justified with left; a long number is shown whole
label define rl 1 "a very long label for one" 2 "two"
label values r rl
tabdisp r, cellvar(v2) stubwidth(6)
tabdisp r, cellvar(v2) stubwidth(6) left
label values r
generate double big = 123456789.25 in 1
format big %12.2f
tabdisp big, cellvar(v1) stubwidth(4)
drop big
* a long stub header breaks into lines
label variable r "the row variable with a long label"
label variable c "columns"
tabdisp r c, cellvar(v2) stubwidth(10)
label variable r
label variable c
* errors
capture noisily tabdisp r, cellvar(v1) stubwidth(3)
display _rc
capture noisily tabdisp r, cellvar(v1) cellwidth(21)
display _rc
capture noisily tabdisp r, cellvar(v1) csepwidth(0)
display _rc
capture noisily tabdisp r, cellvar(v1) scsepwidth(11)
display _rc
capture noisily tabdisp r
display _rc
capture noisily tabdisp r c sc b, cellvar(v1)
display _rc
capture noisily tabdisp r, cellvar(v1) format(%junk)
display _rc
capture noisily tabdisp r if r == 7, cellvar(v1)
display _rc
capture noisily tabdisp r, cellvar(v1) nosuch
display _rc
capture noisily tabdisp r, cellvar(v1 v2 v1 v2 v1 v2)
display _rc
* under by, one table per group
sort b v1
by b: tabdisp r, cellvar(v1)
* more than 3000 distinct values
clear
set obs 3001
generate r = _n
capture noisily tabdisp r, cellvar(r)
display _rc
