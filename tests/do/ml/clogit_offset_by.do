* _clogit with an offset (its likelihood is _clogit_lf's at the estimates; a constant offset
* leaves with its note), under by, and _test after it
clear
input g y x o s
1 0 1 .5 1
1 1 2 .1 1
1 0 3 .3 1
2 0 2 .2 1
2 0 1 .1 1
2 1 5 .7 1
2 1 3 .2 1
4 1 1 .3 2
4 0 4 .1 2
4 1 2 .1 2
4 0 0 .3 2
5 1 0 1 2
5 0 4 1 2
5 0 2 1 2
end
_clogit y x, group(g) offset(o) nolog
assert "`e(offset)'" == "o"
matrix B = e(b)
_clogit_lf y x, group(g) offset(o) beta(B) lnf(L) grad(G)
assert reldif(L, e(ll)) < 1e-12
assert abs(G[1,1]) < 1e-6
generate c = 1
_clogit y x, group(g) offset(c) nolog
assert "`e(offset)'" == ""
local b = _b[x]
_clogit y x, group(g) nolog
assert reldif(_b[x], `b') < 1e-12
_test x
assert r(df) == 1
sort s
by s: _clogit y x, group(g) nolog
assert e(N) == 7
capture by s: _clogit
assert _rc == 190
