* XPORT transport files: what fdasave, fdause and fdadescribe say when they refuse
set obs 2
gen double v = 1
gen float Income = 2
gen _n_ = 3
label define lab1 1 "one"
label define date 1 "d"
label values v lab1
label values _n_ date
fdasave t.xpt
fdasave t.xpt, rename
fdasave t.xpt, rename
fdasave t.xpt, rename vallabfile(other)
fdasave t.xpt if v > 1, rename replace
fdasave, rename
fdause t.xpt
fdause t.xpt, clear member(longername)
fdause t.xpt, clear member(other)
fdause nosuch, clear
fdause t.xpt, clear
list
clear
set obs 1
gen str201 s = "a"
gen str3 t = "ab "
fdasave u.xpt
drop s
fdasave u.xpt
