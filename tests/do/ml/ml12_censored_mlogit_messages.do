* _tobit, _cnreg and _mlogit: the censoring summary, the base outcome, refusals, and the
* by-loop's 430 after the last group
input x y g
1 1 1
2 1 1
3 2.5 1
4 3.1 1
5 2.2 1
6 4.5 2
7 3.9 2
8 5.2 2
9 4.8 2
10 6.1 2
end
_tobit y x, ll
display e(ll) " " e(ll_0) " " e(F) " `e(cmd)' `e(llopt)'"
capture noisily _tobit y x
display _rc
capture noisily _cnreg y x
display _rc
capture noisily _tobit y x, ll(10)
display _rc
generate c = cond(_n < 3, -1, cond(_n > 8, 1, 0))
_cnreg y x, censored(c)
_tobit y x, ul(5) ll(1) nocons
capture noisily _tobit
display _rc
sort g
capture noisily by g: _tobit y x, ll nocons iterate(1) nocoef
display _rc
* _mlogit: outcomes 1 2 3 counted 20 20 30
clear
set obs 70
generate y = cond(_n <= 20, 1, cond(_n <= 40, 2, 3))
generate x = mod(_n * 7, 11)
generate g = _n > 35
_mlogit y x, nolog
display e(baseout) " " e(ibaseout) " " e(k_out) " " e(df_m)
display `"`e(eqnames)'"'
capture noisily _mlogit y x, baseoutcome(5)
display _rc
capture noisily version 9: _mlogit y x, basecategory(5)
display _rc
capture noisily _mlogit y x if y == 1
display _rc
sort g
capture noisily by g: _mlogit y x, score(s*)
display _rc
constraint 1 [1]x = 0
constraint 2 [1]x = 0
capture noisily _mlogit y x, constraints(1 2) nolog
display _rc
_mlogit y x, constraints(1) nolog
display e(df_m)
_mlogit y x, notable nolog
label define yl 1 "one" 2 "two" 3 "three"
label values y yl
_mlogit y x, baseoutcome(1) rrr nolog
_mlogit y x, score(s*) nolog notable
summarize s1 s2
replace y = _n
capture noisily _mlogit y x
display _rc
