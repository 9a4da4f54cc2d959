* _clogit against survival's clogit(method = "exact") (make_clogit_reference.R): groups of three
* to seven with one to three positives, unweighted and with frequency weights; a group without
* a positive and a covariate constant within groups are dropped with their notes
local d : env NEXUM_TESTDIR
do "`d'/clogit.golden"
insheet using "`d'/clogit_data.csv", double clear
program define chk
    args P
    matrix b = e(b)
    matrix V = e(V)
    assert mreldif(b, `P'b) < 1e-8
    assert mreldif(V, `P'V) < 1e-8
    assert reldif(e(ll), `P'll) < 1e-8
    assert reldif(e(ll_0), `P'll0) < 1e-8
end
_clogit y x1 x2 z, group(g) tol(1e-10) nolog
chk U
assert e(N) == _N - 3
assert e(df_m) == 2
assert "`e(cmd)'" == "clogit" & "`e(group)'" == "g"
count if e(sample)
assert r(N) == _N - 3
_clogit y x1 x2 [fw=w], strata(g) tol(1e-10) nolog
chk W
quietly summarize w if g <= 40
assert e(N) == r(sum)
