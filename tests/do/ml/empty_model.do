* A model left with no coefficient at all (the only regressor dropped as collinear, no
* constant) is still fitted: the likelihood at zero, an empty table, no e(b) of another model.
clear
set obs 12
generate y = mod(_n, 2)
generate y3 = mod(_n, 3)
generate x = 0
generate t = _n
generate d = mod(_n, 2)
foreach cmd in _logit _probit {
    `cmd' y x, nocons
    assert e(N) == 12 & e(df_m) == 0
    assert reldif(e(ll), 12 * ln(.5)) < 1e-12
    capture matrix list e(b)
    assert _rc == 301
    `cmd'
}
_mlogit y3 x, nocons
assert e(N) == 12 & e(df_m) == 0
assert reldif(e(ll), 12 * ln(1/3)) < 1e-12
* cox fits no constant: its reduction's starting vector for one must not become e(b).
cox t x, dead(d)
assert e(N) == 12 & e(df_m) == 0
capture matrix list e(b)
assert _rc == 301
cox t, dead(d)
capture matrix list e(b)
assert _rc == 301
