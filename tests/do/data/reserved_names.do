* A clause keyword given as a new name is refused as a reserved word; a variable a dataset
* file named by one (in) can be renamed, as can one named long or _n.
set obs 2
generate a = _n
rename a in
rename a if
rename a using
rename a with
rename a long
rename a
generate in = 1
generate double if = 1
generate str5 using = "u"
generate with
generate in2 = 2
rename in2 inn2
* a file whose variables are named in, long and _n
generate zqxv = 3
generate zz = 4
rename a zq
save r1, replace
filefilter r1.dta r2.dta, from(zqxv) to(long) replace
filefilter r2.dta r3.dta, from(zq) to(in) replace
filefilter r3.dta r.dta, from(zz) to(_n) replace
use r, clear
quietly describe, varlist
display "`r(varlist)'"
rename in inn
rename long lng
rename _n nn
quietly describe, varlist
display "`r(varlist)'"
list
