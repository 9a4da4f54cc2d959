* What e() holds after _qreg, as its help page says: e(b) and e(sample), nothing posted
set obs 30
generate x = _n
generate y = mod(_n * 7, 11) + x
quietly _regress y x
quietly _qreg y x if x > 4
matrix b = e(b)
assert colsof(b) == 2
assert b[1,1] == _b[x]
quietly count if e(sample)
assert r(N) == 26
assert e(N) == .
assert "`e(cmd)'" == ""
capture matrix V = e(V)
assert _rc != 0
