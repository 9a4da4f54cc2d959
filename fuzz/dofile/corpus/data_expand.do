* expand: copies at the end, counts that are missing, zero, negative or not integers
set obs 2
generate x = _n
expand 3
count
display x[3] " " x[4] " " x[5] " " x[6]
drop _all
set obs 4
generate c = _n - 2
replace c = . in 4
generate id = _n
expand c
count
expand = 2.5 in 1
count
expand 1 if 0
expand, bogus
expand 2, clear replace
count
