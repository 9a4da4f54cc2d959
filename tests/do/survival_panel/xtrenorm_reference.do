* _XTRENORM against a numpy/scipy replay of the plain 12-point rule (linear regression in closed
* form) with panel weights and offsets: ll, b and V of all six families
* (make_xtrenorm_reference.py); with and without the grid search for rho
local d : env NEXUM_TESTDIR
insheet using "`d'/xtrenorm_data.csv", double
quietly do "`d'/xtrenorm.golden"
local tight tolerance(1e-10) nrtolerance(1e-12) nolog
program define chk
    args tag cmd names
    matrix bb = e(b)
    matrix VV = e(V)
    assert mreldif(bb, `tag'b) < 1e-9
    assert mreldif(VV, `tag'V) < 1e-9
    assert reldif(e(ll), scalar(`tag'll)) < 1e-9
    assert e(N) == 232
    assert "`e(cmd)'" == "`cmd'"
    assert "`e(chi2type)'" == "Wald"
    assert "`e(offset)'" == "off"
    assert "`: colnames bb'" == "`names'"
    assert e(N_cd) == .
    * the Wald test of the two regressors (not the constant, not the ancillaries)
    matrix bt = bb[1, 1..2]
    matrix t = bt * invsym(VV[1..2, 1..2]) * bt'
    assert reldif(e(chi2), t[1,1]) < 1e-10
    assert e(df_m) == 2
end
foreach f in PR LO CL PO {
    local w : word `=strpos("PRLOCLPO", "`f'")/2 + .5' of probit logit cloglog poisson
    local y : word `=strpos("PRLOCLPO", "`f'")/2 + .5' of yprobit ylogit ycll ypois
    local c : word `=strpos("PRLOCLPO", "`f'")/2 + .5' of xtprobit xtlogit xtclog xtpoiss
    foreach r in refine norefine {
        matrix b0 = `f's
        _XTRENORM `y' x1 x2, i(id) w(pw) b(b0) `w' quad(12) offset(off) `r' `tight'
        chk `f' `c' "x1 x2 _cons _atanrho"
    }
}
matrix b0 = REs
_XTRENORM yreg x1 x2, i(id) w(pw) b(b0) regress offset(off) `tight'
chk RE xtreg "x1 x2 _cons _lnsigu _lnsige"
matrix b0 = IRs
_XTRENORM ylo yhi x1 x2, i(id) w(pw) b(b0) intreg cvar(ccode) quad(12) offset(off) `tight'
chk IR xtintreg "x1 x2 _cons _lnsigu _lnsige"
* a negative starting sigma reaches the same likelihood
matrix b0 = IRs
matrix b0[1,4] = -b0[1,4]
_XTRENORM ylo yhi x1 x2, i(id) w(pw) b(b0) intreg cvar(ccode) quad(12) offset(off) `tight'
assert reldif(e(ll), scalar(IRll)) < 1e-9
