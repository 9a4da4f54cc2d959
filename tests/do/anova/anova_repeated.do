* Repeated measures: the between-subjects error term, the epsilons and their tables.
clear
set obs 16
generate g = cond(_n <= 8, 1, 2)
generate s = mod(floor((_n - 1) / 2), 4) + 1
generate t = mod(_n - 1, 2) + 1
generate y = mod(_n * 7, 5) + g + t * s / 2
anova y g / s|g t g*t, repeated(t)
assert e(N_bse) == 8 & e(df_bse) == 6 & "`e(repvars)'" == "t" & "`e(repvar1)'" == "t"
assert reldif(e(gg1), 1) < 1e-12 & reldif(e(box1), 1) < 1e-12 & reldif(e(hf1), 1.2) < 1e-12
matrix S = e(Srep)
assert rowsof(S) == 2 & colsof(S) == 2
matrix list e(Srep), format(%9.4f)
* Named error term, unit and grouping give the same epsilons; another grouping variable is named.
generate h = g
anova y g / s|g t g*t, repeated(t) bse(s|g) bseunit(s) grouping(g) nooutput
assert reldif(e(gg1), 1) < 1e-12 & reldif(e(hf1), 1.2) < 1e-12
anova y g / s|g t g*t, repeated(t) grouping(h)
* A replay shows the tables again; sequential sums of squares recompute them.
anova
anova, sequential
* Errors.
capture noisily anova y t, repeated(t)
assert _rc == 421
generate t3 = t
replace t3 = 1 in 2
capture noisily anova y g / s|g t3 g*t3, repeated(t3)
assert _rc == 422
generate w = cond(t == 1, 1, 2)
capture noisily anova y g / s|g t g*t [fw=w], repeated(t)
assert _rc == 407
* One subject per group: Greenhouse-Geisser and Huynh-Feldt missing, Box still 1/df.
keep if s == 1
anova y g t, repeated(t) bse(g) grouping(g)
assert e(gg1) == . & e(hf1) == . & e(box1) == 1
* Two repeated variables: subsets a, b and a b; a subset whose only term is an error term posts nothing.
clear
set obs 48
generate g = cond(_n <= 24, 1, 2)
generate s = mod(floor((_n - 1) / 4), 6) + 1
generate a = mod(_n - 1, 2) + 1
generate b = mod(floor((_n - 1) / 2), 2) + 1
generate y = mod(_n * 7, 5) + g + a * s / 2 + b * mod(s, 3)
anova y g / s|g a b a*b, repeated(a b)
assert "`e(repvar1)'" == "a" & "`e(repvar2)'" == "b" & "`e(repvar3)'" == "a b" & "`e(repvars)'" == "a b"
anova y g / s|g a b / a*b, repeated(a b) nooutput
assert "`e(repvar2)'" == "b" & "`e(repvar3)'" == "" & e(gg3) == .
