* _XTLLCalc against a numpy replay of the panel sums (make_xtllcalc_reference.py): the lnf()
* variable of all five families, by the rule adapted with each panel's scale and location and
* by the plain rule (noadapt), with panel weights and log offsets; _GetAdap's modes and scales
* against scipy's optimiser on the integrand; madapt's scales and locations against the
* posterior sd and mean of the effect
local d : env NEXUM_TESTDIR
insheet using "`d'/xtllcalc_data.csv", double
quietly do "`d'/xtllcalc.golden"
generate double ll = .
generate double sa = .
generate double ha = .
generate double sm = 1
generate double hm = 0
local k 0
foreach f in logit probit cloglog poisson intreg {
    local ++k
    local t : word `k' of LO PR CL PO IR
    local y : word `k' of ylogit yprobit ycll ypois ylo
    local c
    if "`f'" == "intreg" {
        local y ylo yhi
        local c cvar(ccode)
    }
    _XTLLCalc `y' x1 x2, xbeta(xb_`f') w(w) logF(lf) lnf(ll) shat(s) hh(h) b(`t'b) g(g) negH(H) ivar(id) `f' `c'
    assert reldif(ll, ll2_`f') < 1e-12
    _XTLLCalc `y' x1 x2, xbeta(xb_`f') w(w) logF(lf) lnf(ll) noadapt b(`t'b) g(g) negH(H) ivar(id) `f' `c'
    assert reldif(ll, ll1_`f') < 1e-12
    _GetAdap `y' x1 x2, shat(sa) hh(ha) ivar(id) b(`t'b) offset(off) `f' `c'
    quietly generate double gm = el(`t'mode, 1, id)
    quietly generate double gs = el(`t'scale, 1, id)
    quietly count if abs(ha - gm) > 1e-6 | reldif(sa, gs) > 1e-6
    assert r(N) == 0
    _XTLLCalc `y' x1 x2, xbeta(xb_`f') w(w) lnf(ll) shat(sm) hh(hm) madapt b(`t'b) g(g) negH(H) ivar(id) `f' `c'
    quietly replace gm = el(`t'pmean, 1, id)
    quietly replace gs = el(`t'psd, 1, id)
    quietly count if abs(hm - gm) > 1e-5 | reldif(sm, gs) > 1e-5
    assert r(N) == 0
    drop gm gs
}
