* Every command that changes the data marks it changed, so exit refuses to lose it.
set obs 3
generate x = _n
generate str3 s = "a"
generate y = 4 - _n
label define L 1 "one"
label values y L
char x[c] v
quietly save base
program define refuses
    quietly use base, clear
    quietly `0'
    capture exit, NEXUM
    display as text `"`0': "' _rc " " c(changed)
end
refuses set obs 5
refuses generate z = 1
refuses replace x = 2 in 1
refuses drop x
refuses drop in 1
refuses keep x
refuses keep in 1/2
refuses rename x z
refuses label variable x "lab"
refuses label define M 1 "a"
refuses label define L 2 "two", add
refuses label values x L
refuses label values y
refuses label data "d"
refuses label drop L
refuses label copy L L2
refuses label language fr, new
refuses char x[d] w
refuses char x[c]
refuses char _dta[c] v
refuses char rename x s
refuses sort y
refuses order s
refuses _move s x
refuses format x %9.2f
refuses compress
refuses expand 2
refuses append using base
refuses encode s, generate(e)
refuses decode y, generate(dy)
refuses mark touse
* what only reads the data leaves it unchanged
program define keeps
    quietly use base, clear
    quietly `0'
    display as text `"`0': "' c(changed)
end
keeps describe
keeps summarize x
keeps char x[none]
keeps sort x in 1/2
keeps set obs 3
clear
set obs 5
exit
exit, clear
display "never"
