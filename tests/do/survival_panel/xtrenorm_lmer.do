* _XTRENORM's regress family against lme4's lmer(REML = FALSE) on unweighted data
* (make_xtrenorm_lmer.R): coefficients, both standard deviations and the log likelihood
local d : env NEXUM_TESTDIR
insheet using "`d'/xtrenorm_data.csv", double
quietly do "`d'/xtrenorm_lmer.golden"
generate one = 1
matrix b0 = (0.4, -0.6, 0.3, 0.7, 0.6)
_XTRENORM yreg x1 x2, i(id) w(one) b(b0) regress offset(off) tolerance(1e-10) nrtolerance(1e-12) nolog
matrix bb = e(b)
display mreldif(bb, LMb) "  " reldif(e(ll), scalar(LMll))
assert mreldif(bb, LMb) < 1e-6
assert reldif(e(ll), scalar(LMll)) < 1e-10
