* _clogit and _clogit_lf: notes of the group checks, their failures and replay
input g y x z w
1 0 1 1 1
1 1 2 1 1
1 0 3 1 1
2 0 2 2 2
2 0 1 2 2
2 1 5 2 2
2 1 3 2 2
3 0 1 3 1
3 0 2 3 1
3 0 3 3 1
4 1 1 4 1
4 0 4 4 1
4 1 2 4 1
4 0 0 4 1
end
_clogit y x z, group(g)
display "`e(cmd)' `e(group)' " e(N)
_clogit y x z, group(g) nowarn nolog
_clogit y x, group(g) nodisplay nolog
_clogit, or
capture noisily _clogit y x
display _rc
replace w = 3 in 4
capture noisily _clogit y x [fw=w], group(g)
display _rc
replace w = 2 in 4
_clogit y x [fw=w], group(g) nolog
replace w = 1
generate y0 = g == 4
capture noisily _clogit y0 x if g < 4, group(g)
display _rc
ereturn post
capture noisily _clogit
display _rc
sort g
capture noisily by g: _clogit
display _rc
* _clogit_lf
keep if g == 4
replace g = 1
replace y = _n == 2 | _n == 4
replace x = _n
matrix B = (0)
_clogit_lf y x, group(g) beta(B) lnf(L) grad(G) h(H) score(s)
display %10.0g L " " %10.0g G[1,1] " " %10.0g H[1,1]
list s
matrix B = (0,0)
capture noisily _clogit_lf y x, group(g) beta(B) lnf(L)
display _rc
display L
capture noisily _clogit_lf y x, group(g) lnf(L)
display _rc
_clogit_lf y, group(g) lnf(L)
display %10.0g L
matrix B = (0)
capture noisily _clogit_lf y x, group(g) beta(B) lnf(L) sorted
display _rc
display L
sort y
_clogit_lf y x, group(g) beta(B) lnf(L) sorted
display %10.0g L
