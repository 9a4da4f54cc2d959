* cox against the survival package (make_cox_reference.R): coefficients, variances, log
* likelihoods, residuals and baseline functions
local d : env NEXUM_TESTDIR
insheet using "`d'/cox_data.csv", double
do "`d'/cox.golden"
program define chkfit
    args tag tol
    matrix bb = e(b)
    matrix VV = e(V)
    assert mreldif(bb, b_`tag') < `tol'
    assert mreldif(VV, V_`tag') < `tol'
    assert reldif(e(ll), ll_`tag') < `tol'
    assert reldif(e(ll_0), ll0_`tag') < `tol'
end
quietly cox t x1 x2, dead(d) breslow
chkfit bres 1e-8
assert e(N) == 240 & e(df_m) == 2
assert "`e(cmd)'" == "cox" & "`e(depvar)'" == "t" & "`e(method)'" == "breslow" & "`e(ties)'" == "breslow"
quietly cox t x1 x2, dead(d) efron
chkfit efr 1e-8
quietly cox t x1 x2, dead(d) breslow strata(s)
chkfit sbres 1e-8
assert "`e(strata)'" == "s"
quietly cox t x1 x2, dead(d) efron strata(s)
chkfit sefr 1e-8
quietly cox t x1 x2, dead(d) efron t0(t0)
chkfit t0efr 1e-8
assert "`e(t0)'" == "t0"
quietly cox t x1 x2, dead(d) breslow t0(t0)
chkfit t0bres 1e-8
quietly cox t x1 x2 [fw=w], dead(d) breslow
chkfit wbres 1e-8
quietly cox u x1 x2, dead(d) efron
chkfit nt 1e-8
assert "`e(ties)'" == "none"
quietly cox t x1, tvc(x2) texp(log(t)) dead(d) breslow
chkfit ttb 1e-8
assert "`e(texp)'" == "log(t)"
* texp() takes an expression as typed, blanks and all; what is not one expression is refused
foreach e in "log( t )" "log(t) + 0" "0 + ln(t)" {
    quietly cox t x1, tvc(x2) texp(`e') dead(d) breslow
    chkfit ttb 1e-8
    assert "`e(texp)'" == "`e'"
}
foreach e in "log(t) 1" "log(t) +" "nosuch + 1" {
    capture cox t x1, tvc(x2) texp(`e') dead(d) breslow
    assert _rc == cond("`e'" == "nosuch + 1", 111, 198)
}
quietly cox t x1, tvc(x2) texp(log(t)) dead(d) efron
chkfit tte 1e-8
* robust variance: clusters (factor G/(G - 1)), observations (N/(N - 1)), pweights
quietly cox t x1 x2, dead(d) breslow cluster(cl)
matrix VV = e(V)
assert mreldif(VV, Vc_bre) < 1e-8
assert "`e(vcetype)'" == "Robust" & "`e(clustvar)'" == "cl" & e(N_clust) == 30
assert "`e(chi2type)'" == "Wald" & "`e(crittype)'" == "log pseudolikelihood"
matrix bb = e(b)
matrix W = bb * syminv(VV) * bb'
assert reldif(e(chi2), W[1,1]) < 1e-8
quietly cox t x1 x2, dead(d) efron cluster(cl) esr(s1 s2) mgale(m)
matrix VV = e(V)
assert mreldif(VV, Vc_efr) < 1e-8
drop s1 s2 m
quietly cox t x1 x2, dead(d) breslow robust
matrix VV = e(V)
assert mreldif(VV, Vr_bre) < 1e-8
quietly cox t x1 x2 [pw=w], dead(d) breslow
matrix VV = e(V)
matrix bb = e(b)
assert mreldif(bb, b_pw) < 1e-8
assert mreldif(VV, Vr_pw) < 1e-8

* residuals and baseline functions at covariates 0
program define chkvar
    args mine theirs tol
    quietly generate double _dv = abs(`mine' - `theirs') / (abs(`theirs') + 1)
    quietly summarize _dv
    assert r(max) < `tol'
    assert (`mine' >= .) == (`theirs' >= .)
    drop _dv
end
foreach m in bre efr {
    local meth = cond("`m'" == "bre", "breslow", "efron")
    quietly cox t x1 x2, dead(d) `meth' mgale(mg) esr(e1 e2) schoenfeld(sc*) scaledsch(ss*) basesurv(S) basechazard(H) basehc(h)
    chkvar mg mg_`m' 1e-8
    chkvar e1 esr1_`m' 1e-8
    chkvar e2 esr2_`m' 1e-8
    chkvar sc1 sch1_`m' 1e-8
    chkvar sc2 sch2_`m' 1e-8
    chkvar ss1 ssc1_`m' 1e-7
    chkvar ss2 ssc2_`m' 1e-7
    if "`m'" == "bre" chkvar S bs_`m' 1e-6
    chkvar H bh_`m' 1e-6
    drop mg e1 e2 sc1 sc2 ss1 ss2 S H h
}

quietly cox t x1 x2 [fw=w], dead(d) breslow mgale(mg) esr(e1 e2)
chkvar mg mg_w 1e-8
chkvar e1 esr1_w 1e-8
chkvar e2 esr2_w 1e-8
drop mg e1 e2

* tvc with a constant time function is an ordinary covariate: the passes that walk the
* members at risk (tvc) agree with the running sums
foreach meth in breslow efron {
    quietly cox t x1 x2, dead(d) `meth' mgale(m1) esr(e1 e2) schoenfeld(c1 c2) basesurv(S1) basechazard(H1)
    matrix b1 = e(b)
    matrix V1 = e(V)
    quietly cox t x1, tvc(x2) texp(1) dead(d) `meth' mgale(m2) esr(f1 f2) schoenfeld(g1 g2) basesurv(S2) basechazard(H2)
    matrix b2 = e(b)
    matrix V2 = e(V)
    assert mreldif(b1, b2) < 1e-10 & mreldif(V1, V2) < 1e-10
    chkvar m2 m1 1e-10
    chkvar f1 e1 1e-10
    chkvar f2 e2 1e-10
    chkvar g1 c1 1e-10
    chkvar g2 c2 1e-10
    chkvar S2 S1 1e-10
    chkvar H2 H1 1e-10
    drop m1 e1 e2 c1 c2 S1 H1 m2 f1 f2 g1 g2 S2 H2
}

* gamma frailty, theta fixed
foreach m in bre efr {
    local meth = cond("`m'" == "bre", "breslow", "efron")
    quietly cox t x1 x2, dead(d) `meth' theta(.5) gampen(g)
    matrix bb = e(b)
    assert mreldif(bb, bf_`m') < 1e-5
    assert colsof(bb) == 8
}
