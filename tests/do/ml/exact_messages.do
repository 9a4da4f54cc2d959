* _exact_msa: the output dataset and r() of a small logistic model, its options and failures
program define setup
    clear
    quietly set obs 3
    generate y = _n > 1
    generate x = _n - 1
end
setup
_exact_msa y x, f(freq)
return list
sort x
list
setup
_exact_msa y x, f(freq) condcons nolog
display r(n)
sort x
list
setup
_exact_msa y x, f(freq) hashsize(41) nolog
setup
_exact_msa y x, f(freq) hashsize(100) nolog
setup
_exact_msa y x, f(freq) blocksize(500) nolog
setup
_exact_msa y x, f(freq) blocksize(2048) memory(1) nolog
setup
capture noisily _exact_msa y x
display _rc
scalar e = 1.5
capture noisily _exact_msa y x, f(freq) eps(e)
display _rc
capture noisily _exact_msa y x, f(freq) eps(nosuch)
display _rc
replace y = . in 2
capture noisily _exact_msa y x, f(freq)
display _rc
describe, short
setup
replace x = . in 2
capture noisily _exact_msa y x, f(freq)
display _rc
setup
generate g = cond(_n == 2, ., 1)
capture noisily _exact_msa y x, f(freq) group(g)
display _rc
setup
capture noisily _exact_msa y x, f(freq) condvars(y)
display _rc
* two observations with weights 1, y = 0 and 1, x = 0 and 1
clear
input y x
0 0
1 1
end
_exact_msa y x, f(freq) nolog
display r(n) " " r(N) " " r(sy)
sort x
list
setup
capture noisily _exact_msa y, f(freq)
display _rc
* beyond the memory limit: all subset sums of 20 observations differ
clear
quietly set obs 20
generate y = mod(_n * 7, 3) == 0
generate double x1 = sqrt(_n + 1)
generate double x2 = sqrt(_n + 41)
capture noisily _exact_msa y x1 x2, f(freq) nolog memory(1)
display _rc
describe, short
* more points than the data area can hold: the data stay as they were
keep in 1/16
capture noisily _exact_msa y x1 x2, f(freq) nolog
display _rc
describe, short
