* cox with exact partial (exactp) and exact marginal (exactm) likelihoods of tied failures:
* small fixtures with known values, the derivatives against differences of the objective,
* and fits against the survival package (make_coxexact_reference.R) and a replay of the
* 15-point rule (make_coxexact_reference.py)
clear
input t x
1 0
1 1
2 0
end
* A: two of three at risk fail at 1: ln C(3,2); the rule gives the marginal integral 1/3
cox t x, exactp lnf(L)
assert reldif(L, ln(3)) < 1e-12
assert "`e(cmd)'" == "" & "`e(method)'" == ""
cox t x, exactm lnf(L)
assert abs(L - ln(3)) < 1e-8 & string(L, "%10.7f") == "1.0986123"

* b = 0: d of n at risk fail together, the other n - d one by one later: the group gives
* -ln C(n, d) (nothing when d = n) and the later failures -ln((n - d)!)
program define tiegroup
    args n d
    quietly {
        drop _all
        set obs `n'
        generate t = cond(_n <= `d', 1, _n)
        generate x = mod(_n, 3)
    }
end
foreach nd in 3/2 5/2 6/3 10/9 12/4 4/4 {
    gettoken n d : nd, parse("/")
    local d = substr("`d'", 2, .)
    tiegroup `n' `d'
    matrix z = (0)
    cox t x, exactp matfrom(z) lnf(L)
    assert reldif(L, lnfactorial(`n') - lnfactorial(`d')) < 1e-12
    if `d' == `n' {
        cox t x, exactm matfrom(z) lnf(L)
        assert L == 0
    }
}

* a single failure of weight 2 takes the marginal integral of e^-t (1 - e^-t)^2, 1/3 (the
* Breslow term would be 2 ln 3); with weight 1 it is the Breslow term
clear
input t x w
1 0 2
2 0 1
end
cox t x [fw=w], exactm lnf(L)
assert abs(L - ln(3)) < 1e-8 & reldif(L, ln(3)) > 1e-12
replace w = 1
cox t x [fw=w], exactm lnf(L)
assert reldif(L, ln(2)) < 1e-12

* two strata, each with a tie group, a later entry and later single failures: the later
* failures see the sums and the pool without the group
clear
input s t0 t x
1 0   1 0
1 0   1 0
1 0   3 0
1 1.5 2 0
2 0   1 0
2 0   1 0
2 0   3 0
2 1.5 2 0
end
cox t x, exactp t0(t0) strata(s) lnf(L)
assert reldif(L, 2 * ln(6)) < 1e-12
cox t x, exactm t0(t0) strata(s) lnf(L)
assert abs(L - 2 * ln(6)) < 2e-8

* the exact partial fit against coxph(ties = "exact"): plain, strata, entry times, both
local dir : env NEXUM_TESTDIR
insheet using "`dir'/cox_data.csv", double clear
do "`dir'/coxexact.golden"
do "`dir'/coxexact_rule.golden"
program define chkfit
    args tag tol
    matrix bb = e(b)
    matrix VV = e(V)
    assert mreldif(bb, b_`tag') < `tol'
    assert mreldif(VV, V_`tag') < `tol'
    assert reldif(e(ll), ll_`tag') < `tol'
    assert reldif(e(ll_0), ll0_`tag') < `tol'
end
quietly cox t x1 x2, dead(d) exactp
chkfit xp 1e-8
assert "`e(method)'" == "partial" & "`e(ties)'" == "partial"
quietly cox t x1 x2, dead(d) exactp strata(s)
chkfit xps 1e-8
quietly cox t x1 x2, dead(d) exactp t0(t0)
chkfit xpt 1e-8
quietly cox t x1, dead(d) exactp t0(t0) strata(s)
chkfit xpst 1e-8

* the exact marginal objective, gradient and Hessian against the replay of the rule, and the
* objective against integrate() within the rule's own error
matrix P1 = (0, 0)
matrix P2 = (.4, -.7)
matrix P3 = (-.3, 1.1)
forvalues i = 1/3 {
    quietly cox t x1 x2, dead(d) exactm matfrom(P`i') lnf(L) gradient(G) hessian(H)
    assert reldif(L, lnf_xm`i') < 1e-12 & mreldif(G, g_xm`i') < 1e-12 & mreldif(H, H_xm`i') < 1e-12
    assert abs(L + lli_xm`i') <= err_xm`i' * 1.001 + 1e-12
    quietly cox t x1 x2 [fw=w], dead(d) exactm t0(t0) strata(s) matfrom(P`i') lnf(L) gradient(G) hessian(H)
    assert reldif(L, lnf_xmw`i') < 1e-12 & mreldif(G, g_xmw`i') < 1e-12 & mreldif(H, H_xmw`i') < 1e-12
    assert abs(L + lli_xmw`i') <= err_xmw`i' * 1.001 + 1e-12
}
quietly cox t x1 x2, dead(d) exactm
assert "`e(method)'" == "marginal" & "`e(ties)'" == "marginal"

* gradient() and hessian() against central differences of lnf() and gradient(), 1 to 4
* covariates, both methods
generate double x3 = mod(_n * sqrt(2), 1) - .5
generate double x4 = cos(_n)
program define chkdiff
    args vars meth
    local k : word count `vars'
    matrix b0 = J(1, `k', 0)
    forvalues j = 1/`k' {
        matrix b0[1, `j'] = .3 * sin(`j') - .1
    }
    quietly cox t `vars', dead(d) `meth' matfrom(b0) lnf(L) gradient(G) hessian(H)
    local h = 1e-5
    forvalues j = 1/`k' {
        matrix bp = b0
        matrix bm = b0
        matrix bp[1, `j'] = b0[1, `j'] + `h'
        matrix bm[1, `j'] = b0[1, `j'] - `h'
        quietly cox t `vars', dead(d) `meth' matfrom(bp) lnf(Lp) gradient(Gp)
        quietly cox t `vars', dead(d) `meth' matfrom(bm) lnf(Lm) gradient(Gm)
        assert reldif(G[1, `j'], (Lp - Lm) / (2 * `h')) < 1e-6
        forvalues l = 1/`k' {
            assert reldif(H[`j', `l'], (Gp[1, `l'] - Gm[1, `l']) / (2 * `h')) < 1e-6
        }
    }
end
foreach meth in exactp exactm {
    chkdiff "x1" `meth'
    chkdiff "x1 x2" `meth'
    chkdiff "x1 x2 x3" `meth'
    chkdiff "x1 x2 x3 x4" `meth'
}
