* A Newton loop over _XTLLCalc's likelihood with the rule adapted to each panel (madapt,
* 12 points) reaches lme4's glmer(nAGQ = 12) estimates of the random-intercept logit and
* Poisson models (make_xtllcalc_glmer.R), and for logit its log likelihood. glmer centres its
* 12 points on each panel's mode and scales them by the curvature there; madapt matches the
* posterior mean and sd. On these data the two Poisson rules differ by 5e-5 in the log
* likelihood (the moment-matched one, replayed in numpy, gives the same value as the command),
* which moves the flat direction of the Poisson estimates by 6e-5; glmer's Poisson log
* likelihood also leaves out the constant sum of lngamma(y + 1) - y ln y + y.
local d : env NEXUM_TESTDIR
insheet using "`d'/xtllcalc_data.csv", double
quietly do "`d'/xtllcalc_glmer.golden"
generate one = 1
generate double xb = .
generate double ll = .
generate double sv = 1
generate double hv = 0
foreach f in logit poisson {
    local t = cond("`f'" == "logit", "LO", "PO")
    local y = cond("`f'" == "logit", "ylogit", "ypois")
    matrix b = (0.3, -0.3, 0, -0.5)
    matrix colnames b = x1 x2 _cons lnsig2u
    local it 0
    local delta 1
    while `delta' > 1e-11 & `it' < 50 {
        quietly replace xb = off + el(b, 1, 1) * x1 + el(b, 1, 2) * x2 + el(b, 1, 3)
        _XTLLCalc `y' x1 x2, xbeta(xb) w(one) lnf(ll) shat(sv) hh(hv) madapt quad(12) b(b) g(g) negH(H) ivar(id) `f'
        matrix bo = b
        matrix b = b + g * invsym(H)
        local delta = mreldif(b, bo)
        local ++it
    }
    display "`f': " `it' " steps, " %9.2e mreldif(b, `t'glmer) ", ll " %9.2e reldif(ll[_N], scalar(`t'glmerll))
    assert `it' < 50
    assert mreldif(b, `t'glmer) < cond("`f'" == "logit", 1e-5, 1e-4)
    if "`f'" == "logit" {
        assert reldif(ll[_N], scalar(`t'glmerll)) < 1e-10
    }
}
