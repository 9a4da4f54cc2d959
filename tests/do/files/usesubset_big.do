* use with in, if or a variable list reads only that part of a file: parts of a
* file of 6.6 MB (200,000 observations of 33 bytes) load into a data area of 1 MB.
set memory 20m
set obs 200000
generate long id = _n
generate double x = _n / 4
generate str20 s = "s" + string(_n)
generate byte g = mod(_n, 7)
label define gl 0 "zero" 1 "one"
label values g gl
label define other 1 "o"
char id[note] "the id"
char x[note] "the x"
char _dta[who] "me"
sort g id
save big, replace
clear
set memory 1m

capture use big, clear
assert _rc == 901 & _N == 0

use in 1/1000 using big, clear
assert _N == 1000 & c(k) == 4 & id[1] == 7 & x[1000] == 1750 & s[1000] == "s7000"
describe using big, varlist
assert "`r(sortlist)'" == "g id"

* A variable list: its variables in the file's order, the sort list while it
* names them, characteristics and value labels of what is loaded.
use g id in -5/l using big, clear
assert _N == 5 & c(k) == 2 & id[5] == 199996 & g[1] == 6
assert "`:word 1 of `:sortedby''" == "g" & "`:word 2 of `:sortedby''" == "id"
capture label list gl
assert _rc == 0
capture label list other
assert _rc == 111
use id in 1/1000 using big, clear
assert _N == 1000 & c(k) == 1 & "`:sortedby'" == ""
assert "`id[note]'" == "the id" & "`_dta[who]'" == "me"

* An if clause on variables loaded or not: those not asked for leave at the end.
use if id < 1000 using big, clear
assert _N == 999 & c(k) == 4
use id s if x > 49000 & g == 3 using big, clear
assert _N == 572 & c(k) == 2 & id[1] == 196003 & s[_N] == "s200000"
capture confirm variable x
assert _rc == 111
assert "`x[note]'" == ""
assert "`:sortedby'" == ""
use id if g == 1 in 1/100000 using big, clear
assert _N == 28572 & id[1] == 1 & id[_N] == 199998 & c(k) == 1

* What does not fit fails with the data area's code and leaves no data.
capture use if id > 10 using big, clear
assert _rc == 901 & _N == 0 & c(k) == 0
capture use id in 1/150000 using big, clear
assert _rc == 901 & _N == 0 & c(k) == 0
capture use id in 1/200001 using big, clear
assert _rc == 198 & _N == 0
