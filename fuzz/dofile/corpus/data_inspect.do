* inspect: sign and integer counts, the small histogram, unique values, labels
set obs 10
generate x = _n - 3
replace x = 2.5 in 10
replace x = . in 9
inspect x
display r(N) " " r(N_neg) " " r(N_0) " " r(N_pos) " " r(N_negint) " " r(N_posint) " " r(N_unique) " " r(N_undoc)
generate one = 1
_label variable one "always one"
inspect one
generate k = mod(_n, 3) + 1
_label define kl 1 one 2 two
_label values k kl
inspect k if _n < 9
display r(N_undoc)
drop _all
set obs 200
generate i = _n
inspect i
display r(N_unique)
generate j = mod(_n, 100)
inspect j
generate h = mod(_n, 99)
inspect h in 1/150
generate str3 s = "a"
inspect s
inspect nosuch
