* The anova fit: the table, its stored results, replay, the regression table and term tests.
clear
input a y
1 2
1 4
1 3
2 7
2 5
3 9
3 8
3 10
end
anova y a
assert reldif(e(ss_1), 54) < 1e-12 & e(df_1) == 2 & reldif(e(F_1), 22.5) < 1e-12
assert "`e(term_1)'" == "a" & "`e(sstype)'" == "partial" & "`e(varnames)'" == "a"
assert "`e(properties)'" == "b_nonames V_nonames" & "`e(cmdline)'" == "anova y a"
assert "`e(cmd)'" == "anova" & "`e(depvar)'" == "y"
matrix b = e(b)
assert reldif(b[1,1], 9) < 1e-12 & reldif(b[1,2], -6) < 1e-12 & reldif(b[1,3], -3) < 1e-12 & b[1,4] == 0
display _b[a[2]] " " _b[_cons]
capture noisily display _b[a[9]]
assert _rc == 111
* Replay, the other type recomputed without changing e(), the regression table.
anova
anova, sequential
assert "`e(sstype)'" == "partial"
anova, regress nooutput
anova, regress
_regress
capture noisily _regress, beta
assert _rc == 198
* Term tests.
_test a
assert reldif(r(F), 22.5) < 1e-12 & r(df) == 2 & r(df_r) == 5 & reldif(r(ss), 54) < 1e-12
assert reldif(r(rss), 6) < 1e-12
_test a, symbolic
foreach t in "/ a" "a /" "a, symbolic nonsense" "a / a, symbolic" "a*" {
    capture noisily _test `t'
    assert _rc == 198
}
capture noisily _test z
assert _rc == 111
* anova after a regression cannot replay.
quietly _regress y a
capture noisily anova
assert _rc == 301
* Two factors: a term found whatever the order of its variables, two terms jointly.
clear
set obs 24
generate a = mod(_n - 1, 2) + 1
generate b = mod(floor((_n - 1) / 2), 3) + 1
generate c = mod(floor((_n - 1) / 6), 2) + 1
generate y = mod(_n * 7, 11) + a * 2 + b
anova y a b a*b
_test b*a
assert r(df) == 2 & reldif(r(ss), e(ss_3)) < 1e-12
_test a b
assert r(df) == 3 & reldif(r(ss), e(ss_1) + e(ss_2)) < 1e-12
* Sequential sums of squares add up to the model's.
anova y a b a*b, sequential
assert reldif(e(ss_1) + e(ss_2) + e(ss_3), e(mss)) < 1e-12
anova, partial
assert "`e(sstype)'" == "sequential"
* Error terms: b|a tests a and is posted without F; written twice when it is tested itself.
anova y a / b|a
assert "`e(errorterm_1)'" == "b|a" & e(dfdenom_1) == 4 & reldif(e(ssdenom_1), e(ss_2)) < 1e-12
assert "`e(term_2)'" == "b|a" & e(F_2) == . & e(ssdenom_2) == . & "`e(errorterm_2)'" == ""
_test a / b|a
assert r(df_r) == 4
anova y a / b|a / c|b|a
* A term whose columns are all dropped, and a perfect fit.
generate z = 3 - a
anova y a z
assert e(ss_2) == . & e(df_2) == 0 & e(F_2) == .
replace y = a * 3 + b
anova y a b
assert e(rss) == 0 & e(F_1) == . & e(F_2) == . & e(F) == .
* by: each group fitted with its own options; a group without observations ends quietly.
clear
set obs 18
generate g = cond(_n <= 6, 1, cond(_n <= 12, 2, 3))
generate a = mod(_n, 2) + 1
generate y = cond(g == 1, ., mod(_n * 7, 5) + a * g)
sort g, stable
by g: anova y a, nooutput
assert e(N) == 6 & "`e(cmdline)'" == "anova y a, nooutput"
by g: anova y a, sequential
assert "`e(sstype)'" == "sequential"
* Long names: a term's stub wraps at 24 columns; a test's stub ends its fourth line with etc.
clear
set obs 48
generate firstfactr = mod(_n - 1, 2) + 1
generate secondfact = mod(floor((_n - 1) / 2), 2) + 1
generate thirdfactr = mod(floor((_n - 1) / 4), 3) + 1
generate y = mod(_n * 7, 11) + firstfactr
anova y firstfactr secondfact thirdfactr firstfactr*secondfact*thirdfactr firstfactr*thirdfactr
_test firstfactr*secondfact*thirdfactr firstfactr*thirdfactr secondfact thirdfactr firstfactr
_test firstfactr*secondfact*thirdfactr firstfactr*thirdfactr secondfact thirdfactr firstfactr secondfact
* A replay names the variables as fitted; a test of more variables than the design's work size.
rename firstfactr first
anova, detail
set matsize 10
anova y first secondfact, nooutput
capture noisily _test first secondfact first secondfact first secondfact first secondfact first secondfact first
assert _rc == 198
* Frequency weights fit as the expanded data.
clear
set matsize 100
set obs 30
generate a = mod(_n, 3) + 1
generate b = mod(floor(_n / 3), 2) + 1
generate y = mod(_n * 7, 11) + a
generate f = mod(_n, 4) + 1
quietly anova y a b a*b [fw=f]
scalar s1 = e(ss_1)
scalar r1 = e(rss)
scalar F3 = e(F_3)
quietly expand f
quietly anova y a b a*b
assert reldif(s1, e(ss_1)) < 1e-12 & reldif(r1, e(rss)) < 1e-12 & reldif(F3, e(F_3)) < 1e-12
