* Frequency weights summing past the largest count: anova and manova
* refuse them as the other estimators do, saying the sum is too large.
set obs 20
generate y = mod(_n * 7, 11)
generate y2 = mod(_n * 5, 13)
generate g = mod(_n, 3)
generate fw = 1
replace fw = 3000000000 if _n == 2
anova y g [fw=fw]
manova y y2 = g [fw=fw]
_regress y g [fw=fw]
_logit y g [fw=fw]
replace fw = 2 if _n == 2
anova y g [fw=fw]
display e(N)
