* factor analysis, rotation and scoring: tables, replay, messages and refusals
set obs 4
gen x1 = _n
gen x2 = cond(_n == 2, 3, cond(_n == 3, 2, _n))
gen x3 = 5
factor_cmd8 x1 x2 x3, pc
return list
rotate_cmd8
score_cmd8 g1, bartlett
score_cmd8
factor_cmd8 x1 x2, pcf
display r(k_f)
factor_cmd8 x1 x2
return list
factor_cmd8
score_cmd8
score_cmd8 f1 f2 f3
confirm variable f1
capture confirm variable f2
display _rc
rotate_cmd8, factors(0)
rotate_cmd8, varimax promax
rotate_cmd8, promax horst
score_cmd8, rotate
matrix b = (1)
matrix colnames b = x1
ereturn post b
factor_cmd8
rotate_cmd8
score_cmd8
factor_cmd8 x1, pc
factor_cmd8 x1 x2, factors(3)
factor_cmd8 x1 x2, ipf citerate(-2)
factor_cmd8 x3 x3, pc
factor_cmd8 x1 x2 x1, ml
factor_cmd8 x1 x2 x1
factor_cmd8 x1 x2, ipf citerate(1)
* maximum likelihood on three variables: at most one factor
clear
set obs 10
gen x1 = _n
gen x2 = mod(_n * 7, 11)
gen x3 = mod(_n * 5, 13) + x1
factor_cmd8 x1 x2 x3, ml factors(2)
display r(df_1)
set seed 12345
factor_cmd8 x1 x2 x3, ml factors(1) protect(2) nolog
display r(protect_multiple)
* seven and six factors: the uniqueness column in the second block
clear
set obs 30
forvalues i = 1/8 {
    gen v`i' = mod(_n * (2 * `i' + 1), 17) + mod(_n * `i', 5)
}
factor_cmd8 v1-v8, pcf mineigen(.01) factors(7)
factor_cmd8 v1-v8, pcf mineigen(.01) factors(6) notableout
factor_cmd8
score_cmd8 s1, norotate
