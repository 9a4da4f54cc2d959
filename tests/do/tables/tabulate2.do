* tabulate of two variables: statistics, layout, cell entries, key, panels, options and failures
set obs 2
generate r = _n
generate c = _n
tabulate r c, chi2 lrchi2 V gamma taub exact
return list
display _result(8) " " _result(14)
clear
input r c n
1 1 3
1 2 1
2 2 1
2 3 3
end
tabulate r c [fw=n], exact nolog
assert reldif(r(p_exact), 2/35) < 1e-12
tabulate r c [fw=n], exact
tabulate r c [fw=n], all exact expected cchi2 clrchi2 row column cell
tabulate r c [fw=n], row nokey
tabulate r c [fw=n], column key
tabulate r c [fw=n], nofreq cell
tabulate r c [fw=n], nofreq
return list
tabulate r c [aw=n]
capture noisily tabulate r c [aw=n], chi2
tabulate r c [iw=n]
capture noisily tabulate r c, exact(0)
capture noisily tabulate r c, exact(1001)
tabulate r c [fw=n], exact(2) nolog matcell(F) matrow(RV) matcol(CV)
matrix list F
matrix list RV
matrix list CV
generate byte s = r == 1 | c == 3
tabulate r c [fw=n], subpop(s) chi2
tabulate r c if r > 5
return list
_label define rl 1 "first" 2 "second row label"
_label values r rl
_label variable c "column variable"
tabulate r c [fw=n]
tabulate r c [fw=n], nolabel
replace c = . in 1
tabulate r c [fw=n]
tabulate r c [fw=n], missing
generate str3 sr = "a"
replace sr = "bb" in 3/4
tabulate sr c [fw=n]
capture noisily tabulate sr c, matrow(X)
set obs 12
replace r = 1 in 5/12
replace c = _n in 5/12
replace n = 1 in 5/12
tabulate r c
tabulate r c, wrap
drop _all
set obs 21
generate r = _n
generate c = mod(_n, 2)
capture noisily tabulate r c, exact nolog
display _rc
drop _all
set obs 301
generate r = _n
generate c = 1
capture noisily tabulate r c
replace c = mod(_n, 21)
replace r = 1
capture noisily tabulate r c
* a 2 x 20 table and its transpose give the same p
drop _all
set obs 40
generate r = 1 + (_n > 20)
generate c = 1 + mod(_n - 1, 20)
generate n = 1 + (mod(c, 3) == r)
quietly tabulate r c [fw=n], exact nolog
scalar p1 = r(p_exact)
quietly tabulate c r [fw=n], exact nolog
assert r(p_exact) == p1
* gamma and tau-b with tied rows
drop _all
set obs 3
generate r = 1
replace r = 2 in 3
generate c = _n
tabulate r c, gamma taub
* node keys that need more than 64 bits
drop _all
set obs 400
generate r = 1 + int((_n - 1) / 20)
generate c = 1 + mod(_n - 1, 20)
capture noisily tabulate r c, exact nofreq
display _rc
