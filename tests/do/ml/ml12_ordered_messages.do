* _ologit and _oprobit: the category table with outcomes 3, 1, 7, the note on completely
* determined observations, refusals, and the by-loop's 430 after the last group
input x y g
1 3 1
2 1 1
3 7 1
4 1 1
5 3 1
6 7 1
7 3 2
8 7 2
9 1 2
10 7 2
end
_ologit y x, table
matrix list e(cat)
display e(k_cat) " " e(N_cd) " `e(cmd)' `e(predict)'"
_oprobit y x, nolog nocoef table
_ologit y x, or nolog
capture noisily _oprobit
display _rc
* x = -100 in the lowest category: its probability exceeds .999999
set obs 11
replace x = -100 in 11
replace y = 1 in 11
replace g = 2 in 11
_ologit y x, nolog
display e(N_cd)
replace x = -1001 in 10
replace x = -1000 in 11
replace y = 1 in 10
_oprobit y x, nolog
display e(N_cd)
capture noisily _ologit y x if y == 1
display _rc
sort g
capture noisily by g: _ologit y x, iterate(1) nolog nocoef
display _rc
capture noisily _ologit y x, bogus
display _rc
