* correlate is no estimation: the last estimation's sample and the data stay as they were, also
* after variables were dropped and made again since that estimation (numpy: corrcoef 0.97573875...).
clear
set obs 10
generate x = _n
generate y = _n^2 + mod(_n, 3)
_regress y x if x > 2
quietly count if e(sample)
assert r(N) == 8
correlate y x if x > 5
assert r(N) == 5
quietly count if e(sample)
assert r(N) == 8
drop x
generate x = _n
generate z = 100 - _n
correlate y x z in 1/4
assert r(N) == 4
assert abs(r(rho) - 0.9757387538180902) < 1e-14
assert x == _n
assert z == 100 - _n
quietly count if e(sample)
assert r(N) == 8
