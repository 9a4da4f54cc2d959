* stored results, system values, coefficients and dates written as text in expressions
set obs 3
generate x = _n
count if x > 1
display r(N)
display r(nosuch)
capture noisily display r(2bad)
display _rc
capture noisily display c(nosuch)
display _rc
* read once, when the expression is compiled
generate n = r(N) + x
list n
display e(sample)
capture noisily display _b[x1]
display _rc
matrix input b = (1 2)
matrix colnames b = x1 _cons
matrix input V = (4 0 \ 0 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
capture noisily ereturn post b V, esample(x)
display _rc
replace x = _n > 1
matrix input b = (1 2)
matrix colnames b = x1 _cons
matrix input V = (4 0 \ 0 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
ereturn post b V, esample(x)
list
display _b[x1]
display _se[x1]
display _b[_cons] + _coef[x1]
display [#1]_b[x1] + [#1]x1 + [#1][x1]
display [#1]_se[_cons]
capture noisily display _b[[x1]]
display _rc
capture noisily display _b[]
display _rc
capture noisily display _b[nosuch]
display _rc
capture noisily display [eq9]_b[x1]
display _rc
set varabbrev off
capture noisily display _b[x]
display _rc
set varabbrev on
display _b[x]
display e(sample)
count if e(sample)
capture noisily display e(b)
display _rc
matrix B = e(b)
matrix list B
display has_eprop(b) has_eprop(V) has_eprop("b") has_eprop(`"V"') has_eprop(foo)
capture noisily display has_eprop("b)
display _rc
* coefficients of equations
matrix input b = (1 2 3)
matrix colnames b = eq1:x eq1:_cons eq2:_cons
ereturn post b
display _b[eq1:x] + [eq1]_b[_cons] + [eq2]_cons
capture noisily display [eq2]_b[eq1:x]
display _rc
capture noisily display _b[eq3:x]
display _rc
* dates
display td(15mar1999)
capture noisily display td(15mxr1999)
display _rc
display tc(15mar1999 10:00) == 1237111200000
display tm(1999m3) tq(1999q1) tw(1999w3) th(1999h2)
* time ranges need a time variable
capture noisily display tin(1990q1,)
display _rc
clear
set obs 4
generate t = tq(1989q4) + _n - 1
format t %tq
char _dta[_TStvar] t
count if tin(,)
count if tin(1990q1,)
count if tin(,1990q2)
count if twithin(1989q4,1990q2)
count if tin(1990q1,1990q2)
capture noisily count if tin(1990q1)
display _rc
capture noisily count if tin(1990qx,)
display _rc
generate str1 s = "a"
char _dta[_TStvar] s
capture noisily count if tin(1990q1,)
display _rc
