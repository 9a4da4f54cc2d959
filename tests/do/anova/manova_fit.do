* manova, manovatest and anovadef: the table, the stored results, the test forms and the
* failures, on a small one-way fixture.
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
manova y = a
matrix S = e(stat_1)
assert reldif(el(S,1,2), 22.5) < 1e-12 & reldif(el(S,2,2), 22.5) < 1e-12 & reldif(el(S,3,2), 22.5) < 1e-12 & reldif(el(S,4,2), 22.5) < 1e-12
assert el(S,1,6) == 1 & el(S,2,6) == 1 & el(S,3,6) == 1 & el(S,4,6) == 1
assert e(k_eq) == 1 & e(df_r) == 5 & e(df_m) == 2 & e(N) == 8
display "`e(cmd)' `e(depvars)' `e(indepvars)' `e(term_1)'"
manovatest a
assert r(df) == 2 & r(df_r) == 5
assert mreldif(r(stat), e(stat_1)) == 0
* Two responses: Roy's root is an upper bound, Pillai and Lawley approximate.
generate y2 = y*y + _n
generate y3 = 2*y
generate s = _n
manova y y2 = a
manovatest, showorder
matrix G = (0,1,-1,0 \ 0,1,-1,0 \ 0,1,0,-1)
manovatest, test(G)
assert r(df) == 2
matrix A = (1,-1)
manovatest a, ytransform(A)
assert rowsof(r(E)) == 1 & rowsof(r(H)) == 1
* Failures: wrong shapes, no test, responses collinear, too few residual df.
matrix G = (0,1,0)
manovatest, test(G)
matrix A = (1,-1,0)
manovatest a, ytransform(A)
manovatest, ytransform(A)
manovatest nosuch
manovatest / a
manova y y3 = a
manova y y2 = a s
* A term against its error term with too few error degrees of freedom.
generate g = cond(_n <= 4, 1, 2)
generate u = mod(_n, 2) + 1
manova y y2 = g / u|g
* anovadef after anova: labels, the listing and the alternative form.
anova y a
anovadef
assert "`r(tid1)'" == "1" & "`r(tid2)'" == "(a==1)" & "`r(tid3)'" == "(a==2)"
anovadef, showorder
anovadef, alt
assert "`r(tn2)'" == "a" & "`r(tl2)'" == "1" & "`r(tn1)'" == "1" & "`r(tl1)'" == "c"
anovadef, alt showorder
* Levels keep the decimal period under the decimal comma, which survives a failure.
replace a = a + 0.5
quietly anova y a
set dp comma
anovadef, showorder
anovadef, bad
display 1.5
set dp period
manova
anovadef, showorder
