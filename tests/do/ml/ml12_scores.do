* score(): the kept score variables of _logit, _probit, _ologit and _mlogit against their
* closed forms at the estimates (the scores of a fit sum to zero over the sample)
input x y w
1 0 1
2 0 2
3 1 1
4 0 3
5 1 1
6 0 2
7 1 1
8 1 2
9 0 1
10 1 1
end
_logit y x [fw=w], score(sc) nolog nocoef
assert "`e(scorevars)'" == "sc"
generate double d = sc - (y - invlogit(_b[x] * x + _b[_cons]))
assert abs(d) < 1e-14
_probit y x, score(sp) nolog nocoef
generate double z = _b[x] * x + _b[_cons]
replace d = sp - cond(y, normalden(z) / normal(z), -normalden(z) / normal(-z))
assert abs(d) < 1e-14
generate double t = sp * x
summarize t
assert abs(r(sum)) < 1e-8
replace y = 1 + y + (x > 8)
_ologit y x, score(o1 o2 o3) nolog nocoef
assert "`e(scorevars)'" == "o1 o2 o3"
foreach v in o1 o2 o3 {
    summarize `v'
    assert abs(r(sum)) < 1e-8
}
_mlogit y x, score(m*) nolog notable
assert "`e(scorevars)'" == "m1 m2"
replace z = exp([#1]_b[x] * x + [#1]_b[_cons]) + exp([#2]_b[x] * x + [#2]_b[_cons])
replace d = m1 - ((y == 1) - exp([#1]_b[x] * x + [#1]_b[_cons]) / (1 + z))
assert abs(d) < 1e-14
